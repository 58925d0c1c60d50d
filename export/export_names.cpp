#include "export/export_names.h"

std::string withChineseName(const LayoutChoiceName& choice) {
    return std::string(choice.name) + " (" + choice.chinese + ")";
}
