// lorvane-cli: the engine of the desktop program from the command line.

#include "CliSession.h"
#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
    {"match", RunMatchCommand,
     "match PROBE CANDIDATE [--rotation DEG] [--extended]\n      similarity of two image files"},
    {"generalize", RunGeneralizeCommand,
     "generalize A B C [--threshold T] [--json]\n      merge three image files of one finger into a template"},
    {"eval", RunEvalCommand,
     "eval DIR [--threads N] [--all-impostors] [--scores FILE]\n"
     "      error rates and speed on a folder of FINGER_IMPRESSION images"},
    {"settings", RunSettingsCommand, "settings\n      the effective settings and the two thresholds"},
    {"init", RunInitCommand,
     "init [--database CONNECTION-STRING]\n"
     "      create the program folder, its files and the database (SQLite in the folder by default)"},
    {"person", RunPersonCommand,
     "person add --name NAME [--surname SURNAME] [--desc TEXT]   (prints PERID)\n"
     "  person list\n      add a person; list the persons"},
    {"enroll", RunEnrollCommand,
     "enroll --perid N [--hand H] [--finger F] [--desc TEXT] FILE [FILE FILE]\n"
     "      store a fingerprint: one image, or three of one finger merged (prints FPID)"},
    {"identify", RunIdentifyCommand,
     "identify FILE [--hand H] [--finger F] [--full]\n"
     "      search the database; exit 0 found (report and event), 1 not found, 2 error"},
    {"verify", RunVerifyCommand,
     "verify --perid N [--fpid F] FILE\n      compare with a person's fingerprints; writes the event"},
    {"events", RunEventsCommand, "events\n      the events log, oldest first"},
    {"delete-person", RunDeletePersonCommand,
     "delete-person PERID\n      delete a person with its fingerprints and events"},
    {"import-v13", RunImportCommand, "import-v13\n      convert the templates of a version 1.3 database"},
    {"password", RunPasswordCommand,
     "password set\n      set the database modification password from standard input"},
};

int Usage(std::FILE* out, int code)
{
    std::fprintf(out, "usage: lorvane-cli [--home DIR] COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : kCommands)
        std::fprintf(out, "  %s\n", c.usage);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's database drivers are plugins, which load inside an application object.
    QCoreApplication application(argc, argv);
    // --home DIR may stand anywhere; it names the program folder of every command.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--home") {
            if (i + 1 >= argc)
                return Usage(stderr, 2);
            CurrentCliSession().home = argv[++i];
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.empty())
        return Usage(stderr, 2);
    const std::string name = args.front();
    if (name == "--help" || name == "-h" || name == "help")
        return Usage(stdout, 0);
    for (const Command& c : kCommands)
        if (name == c.name)
            return c.run(CommandArgs(args.begin() + 1, args.end()));
    std::fprintf(stderr, "lorvane-cli: unknown command '%s'\n", name.c_str());
    return Usage(stderr, 2);
}
