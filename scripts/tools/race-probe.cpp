// A race the thread check must find before it trusts a clean verdict: two
// threads append to one stream with no lock. The writes themselves happen in
// libstdc++, which is not built with the sanitizer; the calls come from here.
#include <iostream>
#include <sstream>
#include <thread>

namespace {

std::ostringstream shared;

void append(int line) {
    shared << "line " << line << '\n';
}

void appendAll() {
    for (int line = 0; line < 100; ++line) append(line);
}

}  // namespace

int main() {
    std::thread first(appendAll);
    std::thread second(appendAll);
    first.join();
    second.join();
    std::cout << shared.str().size() << " characters\n";
    return 0;
}
