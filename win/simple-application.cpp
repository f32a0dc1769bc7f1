/*
 * Gives the window its class name and title, and looks for a running instance by the same pair
 * before the normal start.
 */
#include "win/simple-application.hpp"

#include "win/native/foreign-window.hpp"

namespace Zelo::Win {

void SimpleApplication::setWindowClass(WindowClass& windowClass) {
    windowClass.lpszClassName = className;
}

void SimpleApplication::setCreateStruct(CreateStruct& createStruct) {
    createStruct.lpszName = title;
}

int SimpleApplication::main(int argc, char** argv) {
    if (singleInstance) {
        if (ForeignWindow running = findForeignWindow(className, title)) {
            if (!noActivate) {
                activateForeignWindow(running);
            }
            // A second start ends as a success, and Application::main never runs.
            return 0;
        }
    }
    return Application::main(argc, argv);
}

} // namespace Zelo::Win
