// artgen OUTPUT_ROOT: draws every bitmap and icon of the saver and the
// installer and writes them, with their contact sheets, below OUTPUT_ROOT
// (the top of a checkout, or any folder with the same layout).
#include <cstdio>
#include <string>

#include "art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTPUT_ROOT\n");
        return 2;
    }
    std::string error;
    if (!GenerateArt(argv[1], error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
