// What the command catalogue's commands reach of the program: the application object's
// main window, workspace, browsers and web pages, the program's dialogs and tips.
#pragma once

#include "commands/CatalogueServices.h"

TCatalogueServices ProgramCatalogueServices();
