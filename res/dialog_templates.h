// Every dialog template of the program, for code that walks them all (the
// template tests, tools). A new window adds its template here.
#pragma once

#include <span>

#include "res/dialog_template.h"

namespace dz::res {

// In the order of their ids.
std::span<const DialogTemplate* const> DialogTemplates();

}  // namespace dz::res
