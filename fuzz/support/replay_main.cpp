// Runs a fuzz target over files instead of under the fuzzer: every file named,
// and every file in every folder named (the committed corpus and the inputs
// that once failed). A failing input aborts, as it would under the fuzzer.
//
//   fuzz_<reader> <file or folder>...       replay
//   fuzz_<reader> --write-seeds <folder>    write the target's seed inputs

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A target without a seed writer of its own keeps only the corpus committed
// for it.
__attribute__((weak)) void FuzzSeeds(fuzz::tSeeds&) {}

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string path = folder + "/" + e->d_name;
      if (e->d_name[0] != '.' && !IsFolder(path)) files.push_back(path);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

int WriteSeeds(const std::string& folder) {
  fuzz::tSeeds seeds;
  FuzzSeeds(seeds);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
      return 1;
    }
  }
  std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") return WriteSeeds(argv[2]);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (IsFolder(argv[i])) {
      const std::vector<std::string> in = FilesIn(argv[i]);
      files.insert(files.end(), in.begin(), in.end());
    } else {
      files.push_back(argv[i]);
    }
  }
  // An empty corpus would pass without testing anything.
  if (files.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}
