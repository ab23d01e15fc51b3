#pragma once
// Runs an outside geodesy tool (cct, cs2cs, GeodSolve, GeoConvert) once on a
// table of input lines and hands back its output lines, so that a test
// compares a whole table against one process. The tools are installed by the
// test command; a missing tool fails the test rather than skipping it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace geo_oracle {

// The output lines of `command` run with `input` (one entry a line) on its
// standard input. Fails the calling test when the tool cannot be run or
// answers with another number of lines.
inline std::vector<std::string> Run(const std::string& command,
                                    const std::vector<std::string>& input) {
  char path[] = "/tmp/geo_oracle_XXXXXX";
  const int fd = mkstemp(path);
  std::vector<std::string> lines;
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file for " << command;
    return lines;
  }
  std::string text;
  for (const std::string& line : input) text += line + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written) {
    const std::string full = command + " < " + path + " 2>/dev/null";
    if (FILE* pipe = popen(full.c_str(), "r")) {
      std::string out;
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      const int status = pclose(pipe);
      std::istringstream stream(out);
      std::string line;
      while (std::getline(stream, line)) lines.push_back(line);
      if (status != 0) ADD_FAILURE() << command << " exited with " << status;
    }
  }
  unlink(path);
  if (lines.size() != input.size()) {
    ADD_FAILURE() << command << ": " << lines.size() << " lines for " << input.size()
                  << " (is the tool installed?)";
    lines.resize(input.size());
  }
  return lines;
}

// The whitespace-separated fields of a line.
inline std::vector<std::string> Fields(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> fields;
  std::string field;
  while (stream >> field) fields.push_back(field);
  return fields;
}

// The leading numbers of a line; a field that is not a number ends them.
inline std::vector<double> Numbers(const std::string& line) {
  std::vector<double> values;
  for (const std::string& field : Fields(line)) {
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    if (end == field.c_str() || *end != '\0') break;
    values.push_back(v);
  }
  return values;
}

// Numbers of every output line, checked to hold at least `count` each.
inline std::vector<std::vector<double>> RunNumbers(const std::string& command,
                                                   const std::vector<std::string>& input,
                                                   size_t count) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : Run(command, input)) {
    std::vector<double> values = Numbers(line);
    if (values.size() < count) {
      ADD_FAILURE() << command << " answered \"" << line << "\"";
      values.resize(count, 0.0);
    }
    rows.push_back(values);
  }
  return rows;
}

inline std::string Line(std::initializer_list<double> values) {
  std::ostringstream out;
  out.precision(17);
  bool first = true;
  for (double v : values) {
    if (!first) out << ' ';
    out << v;
    first = false;
  }
  return out.str();
}

}  // namespace geo_oracle
