// zelmora: the desktop window.

#include "app/application.h"

int main(int argc, char** argv) {
    return zelmora::app::RunZelmora(argc, argv);
}
