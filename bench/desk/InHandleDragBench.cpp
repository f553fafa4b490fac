#include "DeskScenarios.h"

#include <iostream>

namespace quillmark::bench {

int runInHandleDrag() {
    std::cout << "runInHandleDrag: not measured yet.\n";
    return 0;
}

} // namespace quillmark::bench
