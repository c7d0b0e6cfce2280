#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The arguments of one command: positional values, options with a value (--name VALUE) and
// flags (--name). Unknown options and missing values are errors.
class CArguments {
public:
    CArguments(std::set<std::string> valueOptions, std::set<std::string> flags)
        : m_valueOptions(std::move(valueOptions)), m_flags(std::move(flags)) {}

    // False with a one-line reason in Error() when the arguments do not fit.
    bool Parse(const std::vector<std::string>& args);
    const std::string& Error() const { return m_error; }

    const std::vector<std::string>& Positional() const { return m_positional; }
    bool Has(const std::string& name) const { return m_values.count(name) != 0 || m_setFlags.count(name) != 0; }
    std::string Value(const std::string& name, const std::string& fallback = {}) const;
    // The option's value as an integer; false when present but not a whole number.
    bool IntValue(const std::string& name, int fallback, int& out) const;

private:
    std::set<std::string> m_valueOptions;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_setFlags;
    std::string m_error;
};
