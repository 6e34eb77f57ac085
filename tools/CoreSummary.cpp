// Prints a short summary of the built core library.
#include <cstdio>

int main() {
    std::puts("Lumenta core library built.");
    return 0;
}
