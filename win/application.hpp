#pragma once

#include "base/memory/pointer.hpp"
#include "base/system/i-main.hpp"
#include "win/message-manager.hpp"
#include "win/native/window-types.hpp"
#include "win/window.hpp"

namespace Zelo::Win {

// An application that is itself its main window: main creates the window and runs the loop.
class Application : public virtual Window, public Kor::Application::IMain {
public:
    Kor::ManagedMemory::TPointer<MessageManager> messageManager;

    virtual void setWindowClass(WindowClass& windowClass);
    virtual void setCreateStruct(CreateStruct& createStruct);
    virtual int getShowCommand(int showCommand);
    // Non-zero ends main with that value before any window exists.
    virtual int onInit(int argc, char** argv);
    virtual void defaultWindowClass(WindowClass& windowClass);
    virtual void defaultCreateStruct(CreateStruct& createStruct, const WindowClass& windowClass);
    virtual bool create(int showCommand, bool registerClass);

    int main(int argc, char** argv) override;

protected:
    // Registers the class with the shared window procedure and room for the object pointer.
    static bool registerWindowClass(WindowClass& windowClass);
    // The class (registered when asked) and create structure of this application's windows, from
    // the defaults and the application's own settings; false when the class cannot be registered.
    bool prepareWindow(WindowClass& windowClass, CreateStruct& createStruct, bool registerClass);
};

} // namespace Zelo::Win
