/*
 * Looks up bit-order and ink choices by either of their names, and formats a choice for display.
 */
#include "export/export_names.h"

std::string withChineseName(const LayoutChoiceName& choice) {
    return std::string(choice.name) + " (" + choice.chinese + ")";
}

const LayoutChoiceName* layoutChoiceNamed(std::string_view word, const LayoutChoiceName& one,
                                          const LayoutChoiceName& other) {
    // `one` is checked before `other`, so a word matching both resolves to `one`.
    for (const LayoutChoiceName* choice : {&one, &other})
        if (word == choice->name || word == choice->chinese) return choice;
    return nullptr;
}
