/*
 * Hands a script and its input to python3 through two files in the temporary folder, reads its
 * standard output back through a pipe and deletes both files before it returns.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Runs a Python program over input lines and answers its output lines; an empty answer
// means Python could not be run.
inline std::vector<std::string> runPythonOracle(const std::string& program,
                                                const std::vector<std::string>& input) {
    const auto folder = std::filesystem::temp_directory_path();
    // The process id keeps test processes that run at the same time off each other's files. Calls
    // within one process share the names, so they must not overlap.
    const std::string stem = "vm-oracle-" + std::to_string(::getpid());
    const auto programPath = folder / (stem + ".py");
    const auto inputPath = folder / (stem + ".in");
    std::ofstream(programPath) << program;
    {
        // Leaving the block closes and so flushes the stream before the shell opens the file for
        // Python.
        std::ofstream lines(inputPath);
        for (const auto& line : input) {
            lines << line << '\n';
        }
    }
    const std::string command = "python3 " + programPath.string() + " < " + inputPath.string();
    std::vector<std::string> output;
    {
        // Leaving the block runs pclose, which waits for Python to end, so the files are removed
        // only afterwards.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        if (pipe) {
            std::string text;
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
                text.append(buffer, n);
            }
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                output.push_back(line);
            }
        }
    }
    std::filesystem::remove(programPath);
    std::filesystem::remove(inputPath);
    return output;
}
