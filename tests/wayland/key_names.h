/*
 * Splits the text at each plus sign and looks the parts up in one fixed table, giving the codes in
 * the order written, or nothing at all once a part is unknown.
 */
#pragma once
// Key combinations the lockdown tests type, written as "super+2" or
// "ctrl+alt+Right", turned into evdev key codes (modifiers first).
#include <linux/input-event-codes.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tg::test {

inline std::optional<std::vector<int>> keyCodes(const std::string& combination)
{
    static const std::map<std::string, int> codes{
        {"super", KEY_LEFTMETA}, {"alt", KEY_LEFTALT}, {"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT},
        {"Tab", KEY_TAB},        {"Escape", KEY_ESC},  {"Return", KEY_ENTER},  {"Right", KEY_RIGHT},
        {"Left", KEY_LEFT},      {"space", KEY_SPACE}, {"F4", KEY_F4},         {"a", KEY_A},
        {"d", KEY_D},            {"f", KEY_F},         {"h", KEY_H},           {"q", KEY_Q},
        {"1", KEY_1},            {"2", KEY_2},         {"shift_r", KEY_RIGHTSHIFT},
    };
    std::vector<int> keys;
    std::stringstream parts(combination);
    std::string part;
    while (std::getline(parts, part, '+')) {
        // The match is exact, so case counts: "Tab" is found, "tab" refuses the whole combination,
        // even after good parts.
        const auto found = codes.find(part);
        if (found == codes.end())
            return std::nullopt;
        keys.push_back(found->second);
    }
    // An empty line has no parts to fail the lookup, so it is refused here.
    if (keys.empty())
        return std::nullopt;
    return keys;
}

} // namespace tg::test
