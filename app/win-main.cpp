// The entry point of the client.

#include "app/w-application.hpp"
#include "base/system/command-line.hpp"
#include "win/message-manager.hpp"

int main(int, char**) {
    Zelo::Win::MessageManager::registerThreadPools();
    int argc = 0;
    char** argv = nullptr;
    Zelo::Kor::Application::getArgcArgv(argc, argv);
    int result = 0;
    {
        // The inner scope destroys the application before freeArgcArgv releases the arguments it
        // ran with. Those come from getArgcArgv; the parameters of this function are ignored.
        Tavrin::WApplication application;
        result = static_cast<Zelo::Kor::Application::IMain&>(application).main(argc, argv);
    }
    Zelo::Kor::Application::freeArgcArgv(argc, argv);
    return result;
}
