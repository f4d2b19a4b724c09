/*
 * Hands the command line to TVaStartup::Run and exits with its result.
 */
#include "app/VaStartup.h"

int main(int argc, char** argv)
{
    return TVaStartup::Run(argc, argv);
}
