// lorvane-cli: the engine of the desktop program from the command line.

#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

struct Command {
    const char* name;
    int (*run)(const CommandArgs&);
    const char* usage;
};

constexpr Command kCommands[] = {
    {"image", RunImageCommand, "image FILE [--pgm OUT]\n      load an image file; print WIDTHxHEIGHT"},
    {"extract", RunExtractCommand,
     "extract FILE [--scale PERCENT] [--json] [--binary OUT.pgm] [--trace DIR]\n"
     "      extract the features of an image file"},
};

int Usage(std::FILE* out, int code)
{
    std::fprintf(out, "usage: lorvane-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : kCommands)
        std::fprintf(out, "  %s\n", c.usage);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage(stderr, 2);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help")
        return Usage(stdout, 0);
    for (const Command& c : kCommands)
        if (name == c.name)
            return c.run(CommandArgs(argv + 2, argv + argc));
    std::fprintf(stderr, "lorvane-cli: unknown command '%s'\n", argv[1]);
    return Usage(stderr, 2);
}
