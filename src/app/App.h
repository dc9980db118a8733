#pragma once

namespace sr {
// Parses the command line, builds the world for it and runs the main loop. Returns the
// process exit code.
int run_app(int argc, char** argv);
}  // namespace sr
