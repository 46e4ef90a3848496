// Files and runs for the runner's tests: a scratch folder per test, whole-file reads, the PGM and
// PNG readers, and a run of build/kovra-run with its output captured.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A fresh, empty folder for one test, removed afterwards.
class Scratch {
  public:
    Scratch() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("kovra_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
    std::string Name() const { return dir_.filename().string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return *this / name;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }

  private:
    std::filesystem::path dir_;
};

struct Image {
    int width = 0, height = 0;
    std::vector<int> pixels;  // colour indices
    std::vector<uint32_t> palette;
    int at(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

// A plain PGM (P2); false when it is not one.
inline bool ReadPgm(const std::string& path, Image& image, int& maxValue) {
    std::ifstream f(path);
    std::string magic;
    if (!(f >> magic) || magic != "P2") return false;
    if (!(f >> image.width >> image.height >> maxValue)) return false;
    image.pixels.clear();
    int v;
    while (f >> v) image.pixels.push_back(v);
    return f.eof() && image.pixels.size() == static_cast<size_t>(image.width) * image.height;
}

// A palette PNG read with libpng, as indices and its palette.
inline bool ReadPng(const std::string& path, Image& image) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int n = 0;
    if (ok && png_get_PLTE(png, info, &colours, &n) != 0) {
        for (int i = 0; i < n; ++i)
            image.palette.push_back((static_cast<uint32_t>(colours[i].red) << 16) |
                                    (static_cast<uint32_t>(colours[i].green) << 8) |
                                    colours[i].blue);
    }
    png_set_packing(png);
    png_read_update_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    image.pixels.clear();
    for (int y = 0; ok && y < image.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < image.width; ++x) image.pixels.push_back(row[x]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

struct RunResult {
    int status = -1;
    std::string out, err;
};

// The runner under test: build/kovra-run, or the one KOVRA_RUN_UNDER_TEST names (to run these
// tests against another build).
inline std::string KovraRunPath() {
    const char* other = std::getenv("KOVRA_RUN_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : KOVRA_RUN_PATH;
}

// Runs build/kovra-run with the arguments (already quoted for the shell where needed), after the
// shell commands of before.
inline RunResult RunKovraRun(const Scratch& scratch, const std::string& args,
                             const std::string& before = "") {
    RunResult r;
    const std::string out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    r.status = RunCommand(before + KovraRunPath() + " " + args + " >" + out + " 2>" + err);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}
