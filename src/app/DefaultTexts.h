#pragma once

#include <cstdint>
#include <span>

// A built-in text: UTF-8, with real line feeds where the language file writes backslash-n.
struct DefaultText {
    std::int32_t number;
    const char* text;
};

// Every built-in text, in increasing number order.
std::span<const DefaultText> DefaultTexts();

// The built-in text of a number, or nullptr when the number has none.
const char* FindDefaultText(std::int32_t number);
