#include <cstdio>
#include <cstring>

// Until the command line grows its own module, the binary answers the two questions every tool
// should answer and refuses the rest.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ostrel %s\n", OSTREL_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: ostrel [--help | --version]\n");
        return 0;
    }
    std::fprintf(stderr, "usage: ostrel [--help | --version]\n");
    return 2;
}
