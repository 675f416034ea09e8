#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// A rectangle of 8-bit pixels read in place inside a larger picture: pixel (x, y) is at
// first + y * row_stride_bytes + x * pixel_step_bytes. One channel of a blue-green-red frame is
// read with first = frame + channel and a pixel step of 3.
struct EdgeRegion {
    const std::uint8_t* first = nullptr;
    std::ptrdiff_t row_stride_bytes = 0;
    int pixel_step_bytes = 1;
    int width = 0;
    int height = 0;
};

enum class EdgeOrientation { NearVertical, NearHorizontal };

enum class EdgeMtfVerdict {
    Measured,
    RegionTooSmall,    // narrower or lower than 20 pixels, or no pixels at all
    NoEdge,            // flat, or no one edge crosses the region's lines
    Clipped,           // too many pixels at 0 or 255: the edge's true shape is lost
    TooNoisy,          // the contrast is less than min_contrast_to_noise times the noise
    TwoEdges,          // a bar, a corner or a second edge in the region
    TooLittleContrast, // under min_contrast_levels between the two sides
    AngleTooSmall,     // too close to the pixel grid for the oversampling to fill its bins
    AngleTooLarge,     // too close to 45 degrees: rows and columns cross it alike
    TooCloseToBorder,  // too little flat ground on one side for the edge's spread
    NotStraight,       // the edge bends or wanders more than its noise explains
};

struct EdgeMtfSettings {
    // The two frequencies the modulation is reported at, besides the curve.
    std::array<double, 2> probe_frequencies_cycles_per_pixel{0.125, 0.25};
    // The curve's sampling from 0 to Nyquist (0.5 cycles per pixel).
    double curve_step_cycles_per_pixel = 0.01;
    double min_contrast_levels = 20.0;
    double min_contrast_to_noise = 10.0;
    double max_clipped_share = 0.01;
    // Below it the edge passes too few sub-pixel phases; above the largest, both orientations
    // see it alike.
    double min_angle_degrees = 2.0;
    double max_angle_degrees = 40.0;
};

struct MtfPoint {
    double frequency_cycles_per_pixel = 0.0;
    double modulation = 0.0;
};

struct EdgeQuality {
    double contrast_levels = 0.0;     // the light side's mean minus the dark side's
    double noise_levels = 0.0;        // one standard deviation of a pixel on the flat sides
    double clipped_share = 0.0;       // of the region's pixels at 0 or 255
    double edge_scatter_pixels = 0.0; // rms of the per-line edge positions about the fitted line
};

// The system's MTF across the edge: the lens, the relay optics and the pixel's own aperture
// together, with frequencies in cycles per pixel measured along the edge's normal.
struct EdgeMtf {
    EdgeMtfVerdict verdict = EdgeMtfVerdict::NoEdge;
    EdgeOrientation orientation = EdgeOrientation::NearVertical;
    // The slant from the pixel columns (near-vertical) or rows (near-horizontal); positive when
    // the edge moves to larger x going down (near-vertical) or to larger y going right.
    double angle_degrees = 0.0;
    std::vector<MtfPoint> curve; // from 0 to 0.5 cycles per pixel, 1 at 0
    // Where the curve first falls below 0.5; none if it stays above up to Nyquist.
    std::optional<double> mtf50_cycles_per_pixel;
    std::array<MtfPoint, 2> probes; // at the settings' probe frequencies
    EdgeQuality quality;

    bool measured() const { return verdict == EdgeMtfVerdict::Measured; }
};

// Measures the MTF by the slanted-edge method (usually called ISO 12233 e-SFR): the edge placed
// to a fraction of a pixel on every line, a straight line fitted through those places, every
// pixel binned by its distance from that line into a 4x oversampled edge spread, differentiated
// into the line spread, windowed and Fourier transformed. Allocates a few working vectors.
EdgeMtf MeasureSlantedEdgeMtf(const EdgeRegion& region, const EdgeMtfSettings& settings = {});

// A short English reason for a verdict, for logs and messages.
const char* EdgeMtfVerdictText(EdgeMtfVerdict verdict);

// The frequency at the lens's image plane in line pairs per mm. The camera sees that plane
// through relay optics of magnification m (size on the sensor over size at the lens's image), so
// a period p there spans m * p on the sensor: f_lens = f_sensor * m, with
// f_sensor = f_pixel / pitch. Nothing when the pitch or the magnification is not positive.
std::optional<double> LensImageLinePairsPerMm(double frequency_cycles_per_pixel,
                                              double pixel_pitch_um, double magnification);

} // namespace korvane
