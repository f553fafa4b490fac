#include "DeskScenarios.h"

#include <iostream>

namespace quillmark::bench {

int runLyricsDesk() {
    std::cout << "runLyricsDesk: not measured yet.\n";
    return 0;
}

} // namespace quillmark::bench
