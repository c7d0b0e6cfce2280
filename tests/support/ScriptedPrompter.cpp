#include "ScriptedPrompter.h"

#include <QStringList>

namespace {

QString IconName(IPrompter::Icon icon)
{
    switch (icon) {
    case IPrompter::Icon::Information:
        return QStringLiteral("information");
    case IPrompter::Icon::Warning:
        return QStringLiteral("warning");
    case IPrompter::Icon::Error:
        return QStringLiteral("error");
    case IPrompter::Icon::Question:
        return QStringLiteral("question");
    case IPrompter::Icon::None:
        break;
    }
    return QStringLiteral("no icon");
}

QString AnswerName(IPrompter::Answer answer)
{
    return answer == IPrompter::Answer::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

void CScriptedPrompter::ShowMessage(QWidget* owner, const QString& caption, const QString& text, Icon icon)
{
    m_calls.append({Kind::Message, owner, caption, text, icon, Answer::Yes, Answer::Yes});
}

IPrompter::Answer CScriptedPrompter::AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                                              Icon icon, Answer defaultAnswer)
{
    const Answer answer = !m_answers.isEmpty() ? m_answers.dequeue() : m_unscripted.value_or(defaultAnswer);
    m_calls.append({Kind::YesNo, owner, caption, text, icon, defaultAnswer, answer});
    return answer;
}

bool CScriptedPrompter::ShowedOnlyMessage(const QString& caption, const QString& text) const
{
    return m_calls.size() == 1 && m_calls.front().kind == Kind::Message &&
           m_calls.front().caption == caption && m_calls.front().text == text;
}

QString CScriptedPrompter::Transcript() const
{
    if (m_calls.isEmpty())
        return QStringLiteral("no message box was shown");
    QStringList lines;
    for (const Call& call : m_calls) {
        if (call.kind == Kind::Message) {
            lines << QStringLiteral("message [%1] \"%2\": \"%3\"")
                         .arg(IconName(call.icon), call.caption, call.text);
        } else {
            lines << QStringLiteral("yes/no [%1, default %2] \"%3\": \"%4\" -> %5")
                         .arg(IconName(call.icon), AnswerName(call.defaultAnswer), call.caption, call.text,
                              AnswerName(call.answer));
        }
    }
    return lines.join(QLatin1Char('\n'));
}
