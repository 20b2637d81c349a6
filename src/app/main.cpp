// The executable's entry: it takes no arguments and reads nothing of its own.
#include "app/host.h"

int main() { return qv::app::runHost(); }
