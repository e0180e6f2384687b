#pragma once

#include "base/installation.h"
#include "base/services.h"

class TDM;

// What every window of the application is built with: the data module, the services
// that reach the user and the desktop, and the installation's settings.
struct AppContext
{
    TDM &dm;
    Services services;
    InstallationSettings installation;

    Prompter &prompter() const { return *services.prompter; }
    FileChooser &files() const { return *services.files; }
};
