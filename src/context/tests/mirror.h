// Test helper: compares an asset table with the folder it was made from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/assets.h"

// Every file under `folder` is in the table with exactly its bytes, and the
// table holds nothing else.
inline void expect_table_mirrors_folder(const qv::context::AssetTable& table, const std::filesystem::path& folder) {
  std::size_t files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    ++files;
    const std::string path = "/" + std::filesystem::relative(item.path(), folder).generic_string();
    const qv::context::AssetEntry* entry = table.find(path);
    if (entry == nullptr) {
      ADD_FAILURE() << path << " is missing from the table";
      continue;
    }
    std::ifstream in(item.path(), std::ios::binary);
    const std::vector<std::uint8_t> on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> unpacked;
    EXPECT_TRUE(qv::context::unpack_asset(*entry, unpacked)) << path;
    EXPECT_TRUE(unpacked == on_disk) << path << " differs from the file";
  }
  EXPECT_EQ(table.size(), files);
}
