#include "ui/shell/QuillmarkApp.h"

int main(int argc, char* argv[]) {
    return quillmark::QuillmarkApp::main(argc, argv);
}
