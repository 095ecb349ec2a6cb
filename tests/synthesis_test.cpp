// The design loop's parts: the families' rules and walls, the judgement of a
// band against requirements, and the tolerance study's draws and summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bor/horn.hpp"
#include "modal/horn.hpp"
#include "numerics/units.hpp"
#include "synthesis/synthesis.hpp"

namespace {

using synthesis::Family;

const std::vector<float> ku_band{10.7f, 12.0f, 14.5f};

TEST(SynthesisRules, EveryFamilyGivesAHornWithinItsLimits) {
  synthesis::Limits limits;
  limits.max_length = 0.25;
  limits.min_ridge = 0.0008;
  limits.max_aperture_radius = 0.05;
  for (const synthesis::FamilyInfo& f : synthesis::families()) {
    SCOPED_TRACE(std::string(f.name));
    const synthesis::Design d = synthesis::rule_design(f.family, ku_band, {15.0, 20.0, {}}, limits);
    ASSERT_EQ(d.values.size(), synthesis::parameters(f.family).size());
    for (std::size_t i = 0; i < d.values.size(); ++i) {
      EXPECT_LE(d.lower[i], d.values[i]);
      EXPECT_LE(d.values[i], d.upper[i]);
    }
    const auto w = synthesis::wall(d);
    EXPECT_NO_THROW(modal::check_profile(w));
    if (f.family == Family::choke) {
      // The flange and groove: a contour the moment method takes, within the aperture limit.
      const auto outside = synthesis::outside(d);
      EXPECT_NO_THROW(bor::check_outside(w, outside));
      for (const auto& q : outside) EXPECT_LE(q.radius, limits.max_aperture_radius + 1e-12);
      continue;
    }
    EXPECT_DOUBLE_EQ(w.front().radius, d.input_radius);
    EXPECT_LE(w.back().radius, limits.max_aperture_radius + 1e-12);
    // The input guide carries TE-11 from the band's lowest frequency.
    EXPECT_GT(numerics::wavenumber(10.7) * d.input_radius, numerics::te11_root);
    if (f.family != Family::potter) {
      EXPECT_LE(w.back().z, limits.max_length + 1e-12);
    }
    if (f.family == Family::corrugated) {
      // Every ridge and slot at least the workshop's thinnest.
      for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i].z > w[i - 1].z) {
          EXPECT_GE(w[i].z - w[i - 1].z, limits.min_ridge - 1e-12) << i;
        }
      }
    }
  }
}

TEST(SynthesisRules, PotterStepMakesTm11OnlyAfterIt) {
  // The published condition: TM-11 cut off in the input guide at the band's
  // top, propagating after the step from its bottom.
  const std::vector<float> band{9.8f, 10.2f};
  const synthesis::Design d = synthesis::rule_design(Family::potter, band, {10.0, 20.0, {}}, {});
  EXPECT_LT(numerics::wavenumber(10.2) * d.input_radius, numerics::tm11_root);
  EXPECT_GT(numerics::wavenumber(9.8) * d.values[0], numerics::tm11_root);
  // The phasing: a whole number of TE-11/TM-11 turns from the step to the
  // aperture at the centre, by the wall's own numbers.
  const double k = numerics::wavenumber(synthesis::centre_frequency(band));
  auto slip = [&](double a) {
    return std::sqrt(k * k - std::pow(numerics::te11_root / a, 2)) -
           std::sqrt(std::max(0.0, k * k - std::pow(numerics::tm11_root / a, 2)));
  };
  const double step = d.values[0], phasing = d.values[1], flare = d.values[2], a_o = d.values[3];
  double turns = slip(step) * phasing;
  const int n = 4000;
  for (int i = 0; i < n; ++i) turns += slip(step + (a_o - step) * (i + 0.5) / n) * flare / n;
  turns /= 2.0 * std::numbers::pi;
  EXPECT_NEAR(turns, std::round(turns), 1e-3);
}

TEST(SynthesisRules, CorrugatedSlotsDeepenFromTheQuarterWaveWhereTheWallIsNarrow) {
  // The primer's curvature factor: a flat wall's quarter wave far out, deeper
  // near the axis.
  EXPECT_NEAR(synthesis::slot_depth_factor(1e6), 1.0, 1e-6);
  EXPECT_GT(synthesis::slot_depth_factor(3.0), synthesis::slot_depth_factor(10.0));
  const synthesis::Design d = synthesis::rule_design(Family::corrugated, ku_band, {15.0, 20.0, {}}, {});
  const auto w = synthesis::wall(d);
  // The first slot is the converter's deepest, near half a wavelength.
  const double first = w[4].radius - w[3].radius;
  EXPECT_NEAR(first / d.centre_wavelength,
              0.42 * synthesis::slot_depth_factor(2.0 * std::numbers::pi / d.centre_wavelength * w[3].radius),
              1e-9);
  // After the converter the slots are near a quarter wave.
  const double later = w[4 * 8 + 4].radius - w[4 * 8 + 3].radius;
  EXPECT_GT(later / d.centre_wavelength, 0.25);
  EXPECT_LT(later / d.centre_wavelength, 0.3);
}

TEST(SynthesisRules, GaussianApertureNearTheEnginesBeam) {
  // The corrugated example (48 mm at 10 GHz) has 10 dB widths of 39 to 41.5
  // degrees in the engine: the rule for 10 dB at 20 degrees lies near it.
  const double a = synthesis::gaussian_aperture_radius({10.0, 20.0, {}}, numerics::wavenumber(10.0));
  EXPECT_NEAR(a, 0.048, 0.048 * 0.1);
}

synthesis::Evaluation band_of(std::vector<double> return_loss, std::vector<double> cross_polar,
                              double width) {
  synthesis::Evaluation e;
  for (std::size_t i = 0; i < return_loss.size(); ++i) {
    synthesis::Row r;
    r.frequency = 10.0f + float(i);
    r.return_loss_db = return_loss[i];
    r.peak_cross_polar_db = cross_polar[i];
    r.e_beamwidth_10db = r.h_beamwidth_10db = width + double(i);
    r.e_phase_centre = r.h_phase_centre = 0.01 * double(i);
    e.band.push_back(r);
  }
  e.centre = e.band[e.band.size() / 2];
  return e;
}

TEST(SynthesisJudge, WorstOfTheBandAndTheShortfallOutweighsAnyReward) {
  synthesis::Requirements q;
  q.pattern = synthesis::Pattern::beamwidth_10db;
  q.pattern_value = 41.0;
  q.return_loss_db = 20.0;
  q.cross_polar_db = -30.0;
  synthesis::Evaluation e = band_of({25.0, 19.0, 30.0}, {-35.0, -31.0, -40.0}, 39.5);
  synthesis::judge(e, q, 0.03);
  ASSERT_EQ(e.margins.size(), 3u);
  EXPECT_DOUBLE_EQ(e.margins[0].worst, 19.0);
  EXPECT_DOUBLE_EQ(e.margins[0].margin, -1.0);
  EXPECT_DOUBLE_EQ(e.margins[1].worst, -31.0);
  EXPECT_TRUE(e.margins[1].met());
  EXPECT_DOUBLE_EQ(e.margins[2].worst, 40.5);  // at the centre only
  EXPECT_DOUBLE_EQ(e.margins[2].margin, 0.5);
  EXPECT_FALSE(e.meets());
  const double missing = e.objective;
  // Meeting the return loss beats any margin elsewhere.
  synthesis::Evaluation better = band_of({25.0, 20.0, 30.0}, {-30.0, -30.0, -30.0}, 39.5);
  synthesis::judge(better, q, 0.03);
  EXPECT_TRUE(better.meets());
  EXPECT_LT(better.objective, missing);
  // Over the band, the widest row is the worst.
  q.over_band = true;
  synthesis::judge(better, q, 0.03);
  EXPECT_FALSE(better.margins[2].met());
  EXPECT_DOUBLE_EQ(better.margins[2].worst, 39.5);
  // The spread of the phase centre.
  q = {};
  q.phase_centre_spread = 0.015;
  synthesis::judge(better, q, 0.03);
  EXPECT_NEAR(better.margins[0].worst, 0.02, 1e-15);
  EXPECT_FALSE(better.meets());
}

TEST(SynthesisTolerance, EveryDimensionMovesWithinTheToleranceAndStepsStayVertical) {
  const synthesis::Design d = synthesis::rule_design(Family::corrugated, ku_band, {15.0, 20.0, {}}, {});
  const auto w = synthesis::wall(d);
  const double t = 5e-5;
  const auto a = synthesis::perturbed_wall(w, t, 7, 3), b = synthesis::perturbed_wall(w, t, 7, 3);
  const auto c = synthesis::perturbed_wall(w, t, 7, 4);
  EXPECT_EQ(a.size(), w.size());
  bool differs = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(a[i].z, b[i].z);
    EXPECT_EQ(a[i].radius, b[i].radius);
    EXPECT_LE(std::abs(a[i].radius - w[i].radius), t);
    differs = differs || a[i].radius != c[i].radius;
    if (i > 0) {
      EXPECT_LE(std::abs((a[i].z - a[i - 1].z) - (w[i].z - w[i - 1].z)), t + 1e-15);
      if (w[i].z == w[i - 1].z) {
        EXPECT_EQ(a[i].z, a[i - 1].z);  // a step stays a step
      }
      if (w[i].radius == w[i - 1].radius) {
        EXPECT_EQ(a[i].radius, a[i - 1].radius);  // a cylinder stays one
      }
    }
  }
  EXPECT_TRUE(differs);
  EXPECT_NO_THROW(modal::check_profile(a));
}

TEST(SynthesisTolerance, TheOutsideMovesWithTheApertureAndStaysAHorn) {
  const std::vector<float> band{11.7f};
  const synthesis::Design d = synthesis::rule_design(Family::choke, band, {12.0, 64.0, {}}, {});
  const auto w = synthesis::wall(d), o = synthesis::outside(d);
  for (std::uint64_t sample = 0; sample < 20; ++sample) {
    const synthesis::Perturbed p = synthesis::perturbed(w, o, 1e-4, 3, sample);
    ASSERT_EQ(p.outside.size(), o.size());
    EXPECT_EQ(p.outside.front().z, p.wall.back().z);  // the rim face stays in the aperture plane
    EXPECT_NO_THROW(bor::check_outside(p.wall, p.outside)) << sample;
    for (std::size_t i = 1; i < o.size(); ++i) {
      const double gap = o[i].z - o[i - 1].z, moved = p.outside[i].z - p.outside[i - 1].z;
      EXPECT_LE(std::abs(moved - gap), 1e-4 + 1e-15);
      if (gap == 0.0) {
        EXPECT_EQ(moved, 0.0);
      }
    }
  }
}

TEST(SynthesisTolerance, PercentilesOfTheTails) {
  std::vector<synthesis::SampleFigures> s;
  for (int i = 0; i <= 100; ++i) s.push_back({30.0 - 0.1 * i, -40.0 + 0.1 * i, 0.01 * i});
  s.push_back({NAN, NAN, NAN});  // a sample the engine refused
  const synthesis::ToleranceStudy t = synthesis::summarise(s);
  EXPECT_EQ(t.samples, 102);
  EXPECT_EQ(t.refused, 1);
  EXPECT_NEAR(t.return_loss_db.median, 25.0, 1e-12);
  EXPECT_NEAR(t.return_loss_db.p90, 21.0, 1e-12);  // 90 % of the samples reach it
  EXPECT_NEAR(t.return_loss_db.p99, 20.1, 1e-12);
  EXPECT_NEAR(t.cross_polar_db.p90, -31.0, 1e-12);
  EXPECT_NEAR(t.beamwidth_error.p99, 0.99, 1e-12);
}

TEST(SynthesisTolerance, ThreadsChangeNoNumber) {
  synthesis::Problem p;
  p.family = Family::potter;
  p.frequencies = {10.0f};
  p.requirements.pattern = synthesis::Pattern::beamwidth_10db;
  p.requirements.pattern_value = 40.0;
  const synthesis::Design d =
      synthesis::rule_design(p.family, p.frequencies, synthesis::goal_of(p.requirements), {});
  const auto w = synthesis::wall(d);
  const synthesis::Evaluation nominal = synthesis::evaluate_design(p, d);
  p.threads = 1;
  const synthesis::ToleranceStudy one = synthesis::tolerance_study(p, w, {}, nominal, 1e-4, 6, 11);
  p.threads = 2;
  const synthesis::ToleranceStudy two = synthesis::tolerance_study(p, w, {}, nominal, 1e-4, 6, 11);
  EXPECT_EQ(one.worst_return_loss, two.worst_return_loss);
  EXPECT_EQ(one.worst_cross_polar, two.worst_cross_polar);
  EXPECT_EQ(one.beamwidth_errors, two.beamwidth_errors);
  EXPECT_EQ(one.refused, 0);

  // Samples follow the nominal wall's settling: unmoved, a sample is the
  // nominal horn, its worst figures the nominal's and its width error none.
  const synthesis::ToleranceStudy still = synthesis::tolerance_study(p, w, {}, nominal, 0.0, 2, 11);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(still.worst_return_loss[i], nominal.band[0].return_loss_db.value());
    EXPECT_EQ(still.worst_cross_polar[i], nominal.band[0].peak_cross_polar_db.value());
    EXPECT_EQ(still.beamwidth_errors[i], 0.0);
  }
}

}  // namespace
