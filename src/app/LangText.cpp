#include "app/LangText.h"

#include "app/DefaultTexts.h"
#include "app/LanguageFile.h"
#include "app/ProgramFolder.h"

#include <QDir>

#include <mutex>
#include <optional>

namespace {

constexpr qsizetype kExpectedTexts = 1000;

struct TextTable {
    std::mutex mutex;
    QHash<std::int32_t, QString> texts;
    // Set by the first call, before the file is read.
    bool loaded = false;
    // Unset: the program folder of the run.
    std::optional<QString> folder;
    LangTextNotice notice;
};

TextTable& Table()
{
    static TextTable table;
    return table;
}

// Called with the lock held; the notices go out after it is released, so a receiver may ask
// for texts itself.
QStringList LoadOnce(TextTable& table)
{
    if (table.loaded)
        return {};
    table.loaded = true;
    const QString folder = table.folder.value_or(ProgramFolder());
    if (folder.isEmpty())
        return {};
    LanguageFileResult result = LoadLanguageFile(QDir(folder).filePath(QString::fromLatin1(kLanguageFileName)));
    table.texts = std::move(result.table);
    table.texts.reserve(kExpectedTexts);
    return result.notices;
}

} // namespace

QString LangText(std::int32_t number)
{
    TextTable& table = Table();
    QStringList notices;
    LangTextNotice notice;
    QString text;
    {
        const std::lock_guard lock(table.mutex);
        notices = LoadOnce(table);
        notice = table.notice;
        const auto found = table.texts.constFind(number);
        if (found != table.texts.constEnd()) {
            text = *found;
        } else {
            const char* builtIn = FindDefaultText(number);
            text = builtIn ? QString::fromUtf8(builtIn) : QStringLiteral("???");
            table.texts.insert(number, text);
        }
    }
    if (notice) {
        for (const QString& message : notices)
            notice(message);
    }
    return text;
}

void InitLangText(const QString& folder)
{
    TextTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.texts.clear();
    table.loaded = false;
    table.folder = folder;
}

void ResetLangText()
{
    TextTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.texts.clear();
    table.loaded = false;
    table.folder.reset();
}

void SetLangTextNotice(LangTextNotice notice)
{
    TextTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.notice = std::move(notice);
}
