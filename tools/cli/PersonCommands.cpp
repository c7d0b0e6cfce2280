// lorvane-cli person add|list and delete-person.

#include "Arguments.h"
#include "Commands.h"
#include "DatabaseSession.h"
#include "TextOutput.h"

#include "app/LangText.h"
#include "app/TextIds.h"

#include <cstdio>

namespace {

QString Text(const CArguments& arguments, const char* name)
{
    return QString::fromLocal8Bit(arguments.Value(name).c_str());
}

int AddPerson(const CommandArgs& args)
{
    CArguments arguments({"--name", "--surname", "--desc"}, {});
    if (!arguments.Parse(args) || !arguments.Positional().empty() || !arguments.Has("--name")) {
        std::fputs("usage: lorvane-cli person add --name NAME [--surname SURNAME] [--desc TEXT]\n", stderr);
        return 2;
    }
    CCliDatabase cli;
    if (!cli.OpenForChanges())
        return 2;
    PersonRecord person;
    person.NAME = Text(arguments, "--name");
    person.SURNAME = Text(arguments, "--surname");
    person.PERDESC = Text(arguments, "--desc");
    if (cli.Database().AddPerson(person) < 0)
        return Fail(LangText(TextId::kFailedToAddNewPerson));
    std::printf("%d\n", person.PERID);
    return 0;
}

int ListPersons(const CommandArgs& args)
{
    CArguments arguments({}, {"--json"});
    if (!arguments.Parse(args) || !arguments.Positional().empty()) {
        std::fputs("usage: lorvane-cli person list [--json]\n", stderr);
        return 2;
    }
    CCliDatabase cli;
    if (!cli.Open())
        return 2;
    int result = 0;
    if (arguments.Has("--json")) {
        CJsonArrayWriter json(stdout);
        result = cli.Database().EnumeratePersons([&json](const PersonRecord& person) {
            json.Add({{"perid", person.PERID},
                      {"name", person.NAME},
                      {"surname", person.SURNAME},
                      {"description", person.PERDESC}});
            return 0;
        });
    } else {
        result = cli.Database().EnumeratePersons([](const PersonRecord& person) {
            PrintText(QString::number(person.PERID) + QLatin1Char('\t') + EscapeField(person.NAME) +
                      QLatin1Char('\t') + EscapeField(person.SURNAME) + QLatin1Char('\t') +
                      EscapeField(person.PERDESC) + QLatin1Char('\n'));
            return 0;
        });
    }
    return result < 0 ? Fail(QStringLiteral("cannot read the persons")) : 0;
}

} // namespace

int RunPersonCommand(const CommandArgs& args)
{
    const std::string what = args.empty() ? std::string() : args.front();
    const CommandArgs rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (what == "add")
        return AddPerson(rest);
    if (what == "list")
        return ListPersons(rest);
    std::fputs("usage: lorvane-cli person add|list ...\n", stderr);
    return 2;
}

int RunDeletePersonCommand(const CommandArgs& args)
{
    int perid = 0;
    if (args.size() != 1 || !ParseNumber(args.front(), perid)) {
        std::fputs("usage: lorvane-cli delete-person PERID\n", stderr);
        return 2;
    }
    CCliDatabase cli;
    if (!cli.OpenForChanges())
        return 2;
    CFingerprintDatabase& database = cli.Database();
    PersonRecord person;
    if (!FindPerson(database, perid, person))
        return 2;
    // The person with its fingerprints and the events that name it, together.
    if (database.DeletePerson(person) < 0)
        return Fail(LangText(TextId::kPersonFingerprintsDeletionFailed));
    return 0;
}
