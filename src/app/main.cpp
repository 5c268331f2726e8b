#include "app/App.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A write past the file size limit should fail like a full disk (the save is retried and the
    // player told), not kill the game with its unsaved progress.
    std::signal(SIGXFSZ, SIG_IGN);
    return RunOstrel(argc, argv);
}
