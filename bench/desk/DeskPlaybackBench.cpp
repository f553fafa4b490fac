#include "DeskScenarios.h"

#include <iostream>

namespace quillmark::bench {

int runDeskPlayback() {
    std::cout << "runDeskPlayback: not measured yet.\n";
    return 0;
}

} // namespace quillmark::bench
