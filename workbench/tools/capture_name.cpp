/*
 * Builds a capture's file name, so quantity "strain" with result "test-0003.RES" gives
 * "strain-test-0003.bmp".
 */
#include "tools/capture_name.h"

#include "text_routines.h"
#include "tools/table_rows.h"

namespace vq::tools {

std::string CaptureFileName(const wb::WorkbenchState& s) {
  std::string quantity;
  // A DisplayCode outside the name list leaves the quantity empty, and the name then starts with
  // "-".
  if (s.DisplayCode >= 0 && s.DisplayCode < static_cast<int32_t>(s.QuantityName.size()))
    quantity = s.QuantityName[static_cast<std::size_t>(s.DisplayCode)];
  std::string result = DisplayedFileName(s);
  constexpr std::size_t kExtension = 4;
  if (result.size() >= kExtension && vq::ToLower(std::string_view(result).substr(result.size() - kExtension)) == ".res")
    result.resize(result.size() - kExtension);
  return quantity + "-" + result + ".bmp";
}

}  // namespace vq::tools
