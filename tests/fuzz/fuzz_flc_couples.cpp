// The typed point couples of the forming-limit graph: any text is taken or
// refused with a message. Couples taken are finite and within the table;
// the diagram's points are stored in the configuration file and listed so
// that the listing gives the same points again.
#include <cmath>
#include <memory>

#include "fuzz_input.h"
#include "profile.h"
#include "tools/flc_points_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<double, double>> couples;
  std::string message;
  if (vq::tools::ParseFlcCouples(text, vq::wb::kMaxFlcSample, couples, &message)) {
    vqfuzz::Check(couples.size() <= static_cast<std::size_t>(vq::wb::kMaxFlcSample));
    for (const auto& [x, y] : couples) vqfuzz::Check(std::isfinite(x) && std::isfinite(y));
  } else {
    vqfuzz::Check(!message.empty());
  }

  auto s = std::make_unique<vq::wb::WorkbenchState>();
  vq::wb::SetStartupDefaults(*s);  // the value format of the profile's listing
  const std::string ini = vqfuzz::Folder() + "/dazeve.ini";
  message.clear();
  if (vq::tools::EnterFlcDiagramPoints(*s, text, ini, &message)) {
    vqfuzz::Check(message.empty());
    vqfuzz::Check(s->FlcPtCount >= 0 && s->FlcPtCount <= vq::wb::kMaxFlcPoint);
    vq::Profile stored;
    vqfuzz::Check(stored.Load(ini));
    vqfuzz::Check(stored.GetInt("CLFSEC", "NUMBER", -1) == s->FlcPtCount);
    std::vector<std::pair<double, double>> listed;
    vqfuzz::Check(vq::tools::ParseFlcCouples(vq::tools::ListFlcDiagramPoints(*s), vq::wb::kMaxFlcPoint, listed,
                                             nullptr));
    vqfuzz::Check(listed.size() == static_cast<std::size_t>(s->FlcPtCount));
    for (std::size_t k = 0; k < listed.size(); ++k) {
      vqfuzz::Check(listed[k].first == s->FlcPtX[k + 1] && listed[k].second == s->FlcPtY[k + 1]);
      vqfuzz::Check(stored.GetInt("CLFSEC", "X" + std::to_string(k + 1), -1) == s->FlcPtX[k + 1]);
      vqfuzz::Check(stored.GetInt("CLFSEC", "Y" + std::to_string(k + 1), -1) == s->FlcPtY[k + 1]);
    }
  } else {
    vqfuzz::Check(!message.empty());
  }

  for (const vq::tools::FlcQuantity q : {vq::tools::FlcQuantity::Major, vq::tools::FlcQuantity::Minor}) {
    message.clear();
    if (vq::tools::EnterFlcProfilePoints(*s, q, text, &message)) {
      vqfuzz::Check(s->FlcSampleCount >= 0 && s->FlcSampleCount <= vq::wb::kMaxFlcSample);
      std::vector<std::pair<double, double>> listed;
      vqfuzz::Check(vq::tools::ParseFlcCouples(vq::tools::ListFlcProfile(*s, q), vq::wb::kMaxFlcSample, listed,
                                               nullptr));
      vqfuzz::Check(listed.size() == static_cast<std::size_t>(s->FlcSampleCount));
    } else {
      vqfuzz::Check(!message.empty());
    }
  }
  return 0;
}
