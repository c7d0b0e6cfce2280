/*
 * Sorts a command's words into positionals, flags and option values by the two name sets given to
 * the constructor. Parse has to run first; the lookups read what it stored.
 */
#include "Arguments.h"

#include <charconv>

bool CArguments::Parse(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" and a word such as "-5" count as positionals.
        if (!a.starts_with("--") || a == "--") {
            m_positional.push_back(a);
        } else if (m_flags.count(a)) {
            m_setFlags.insert(a);
        } else if (m_valueOptions.count(a)) {
            if (i + 1 >= args.size()) {
                m_error = a + " needs a value";
                return false;
            }
            // Takes the next word even if it starts with "--", and steps past it. A repeated
            // option keeps its last value.
            m_values[a] = args[++i];
        } else {
            m_error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::string CArguments::Value(const std::string& name, const std::string& fallback) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

bool CArguments::IntValue(const std::string& name, int fallback, int& out) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end()) {
        out = fallback;
        return true;
    }
    const std::string& text = it->second;
    // "12x" is refused, although out already holds 12 by then.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}
