#pragma once

#include <string_view>

namespace tib {

// Sends the colour to each stored device in turn, or says that it is no colour. The first device
// that fails ends the delivery.
void set_pixels(std::string_view color);

}  // namespace tib
