/*
 * Hands the command line to run_app and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    return sr::run_app(argc, argv);
}
