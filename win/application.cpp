/*
 * Builds the application's main window from defaults that a subclass can adjust, then runs the
 * message loop. The entry point makes the message manager first, lets the start-up hook end the
 * run early, and then creates, shows and registers the window with that manager. The settings
 * hooks run on structures already filled with defaults, so an override need only change the fields
 * it cares about.
 */
#include "win/application.hpp"

#include "win/native/constants.hpp"
#include "win/native/native-window.hpp"

namespace Zelo::Win {

void Application::setWindowClass(WindowClass&) {}

void Application::setCreateStruct(CreateStruct&) {}

int Application::getShowCommand(int showCommand) {
    return showCommand;
}

int Application::onInit(int, char**) {
    return 0;
}

void Application::defaultWindowClass(WindowClass& windowClass) {
    windowClass = WindowClass{};
    windowClass.cbSize = sizeof(WindowClass);
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_CLASSDC | CS_BYTEALIGNCLIENT;
    // A system colour stands in for a brush as its index plus one, which keeps index 0 distinct
    // from no brush.
    windowClass.hbrBackground = COLOR_APPWORKSPACE + 1;
    windowClass.lpszClassName = "Class.Unknown";
}

void Application::defaultCreateStruct(CreateStruct& createStruct, const WindowClass& windowClass) {
    createStruct = CreateStruct{};
    createStruct.x = CW_USEDEFAULT;
    createStruct.y = CW_USEDEFAULT;
    createStruct.cx = CW_USEDEFAULT;
    createStruct.cy = CW_USEDEFAULT;
    createStruct.style = static_cast<std::int32_t>(WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_THICKFRAME |
                                                   WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    createStruct.lpszName = "Unknown";
    createStruct.lpszClass = windowClass.lpszClassName;
    createStruct.dwExStyle = WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
}

bool Application::registerWindowClass(WindowClass& windowClass) {
    // These three fields are written after setWindowClass has run, so whatever an override put in
    // them is replaced before registration.
    windowClass.cbSize = sizeof(WindowClass);
    windowClass.lpfnWndProc = &Window::windowProcedure;
    windowClass.cbWndExtra = sizeof(Window*);
    return Zelo::Win::registerClass(windowClass);
}

bool Application::prepareWindow(WindowClass& windowClass, CreateStruct& createStruct, bool registerClass) {
    defaultWindowClass(windowClass);
    setWindowClass(windowClass);
    if (registerClass && !registerWindowClass(windowClass)) {
        return false;
    }
    // Must follow setWindowClass, because the class name is copied from windowClass here. With
    // registerClass false nothing is registered, so a class of that name has to exist already.
    defaultCreateStruct(createStruct, windowClass);
    setCreateStruct(createStruct);
    return true;
}

bool Application::create(int showCommand, bool registerClass) {
    WindowClass windowClass;
    CreateStruct createStruct;
    if (!prepareWindow(windowClass, createStruct, registerClass)) {
        return false;
    }
    // Window is a virtual base, so its address can differ from this; the cast settles which of the
    // two is passed along.
    Handle created = createWindow(createStruct.dwExStyle, createStruct.lpszClass, createStruct.lpszName,
                                  static_cast<std::uint32_t>(createStruct.style), createStruct.x,
                                  createStruct.y, createStruct.cx, createStruct.cy, createStruct.hwndParent,
                                  createStruct.hMenu, createStruct.hInstance, static_cast<Window*>(this));
    if (!created) {
        return false;
    }
    showWindow(created, getShowCommand(showCommand));
    // The pointer is null when create is called before main has set it; the window is then shown
    // but not added to a manager.
    if (messageManager != nullptr) {
        messageManager->add(this);
    }
    return true;
}

int Application::main(int argc, char** argv) {
    messageManager = MessageManager::create();
    if (int early = onInit(argc, argv)) {
        return early;
    }
    if (!create(SW_SHOWDEFAULT, true)) {
        return -1;
    }
    return messageManager->messageLoop();
}

} // namespace Zelo::Win
