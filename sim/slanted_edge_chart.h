#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// Which way an edge of the chart runs, nearly: down the columns or along the rows.
enum class EdgeRun { NearVertical, NearHorizontal };

// The collimator's second reticle, for measuring a lens's MTF by the slanted-edge method: dark
// squares turned a few degrees on a light field. Each pixel takes the share of its area inside
// a square (16 x 16 samples), and the lens blurs the picture with a Gaussian spot of one width
// along the rows and another down the columns, so the picture's MTF across every edge is known
// exactly (TrueEdgeMtf): a measurement can be checked against it at every carriage position.
class SlantedEdgeChart {
  public:
    static constexpr double turn_degrees = 5.0;
    static constexpr int square_side_px = 260;
    static constexpr int square_period_px = 400; // centre to centre, both ways
    static constexpr int dark_level = 40;
    static constexpr int light_level = 200;
    // A spot wider than this is drawn this wide: far from focus nothing of the edges is left to
    // measure, and the blur's cost grows with its width.
    static constexpr double max_sigma_px = 12.0;

    SlantedEdgeChart(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture blurred by Gaussian spots of standard deviation `sigma_along_rows_px`
    // and `sigma_down_columns_px` (0: sharp) as blue-green-red rows of width * 3 bytes. Allocates
    // only the two spots' kernels, a few dozen weights.
    void render(double sigma_along_rows_px, double sigma_down_columns_px, std::uint8_t* bgr);

    // The centre of square `column`, `row` of the grid, in pixels.
    static double squareCentreX(int column);
    static double squareCentreY(int row);

    // The modulation across an edge running `run` at `frequency_cycles_per_pixel`, measured
    // across the edge, in the picture render() draws with those spots: the pixel's area (as
    // sampled) and the two spots' kernels (as drawn), each seen along the edge's normal.
    static double TrueEdgeMtf(double frequency_cycles_per_pixel, EdgeRun run,
                              double sigma_along_rows_px, double sigma_down_columns_px);
    // Where that modulation first falls to one half, in cycles per pixel (0.5 when it stays above).
    static double TrueEdgeMtf50(EdgeRun run, double sigma_along_rows_px,
                                double sigma_down_columns_px);

  private:
    int width_;
    int height_;
    std::vector<float> sharp_;   // grey levels
    std::vector<float> columns_; // scratch: blurred down the columns
    std::vector<float> kernel_;  // scratch
    std::vector<float> padded_;  // scratch: a row with its border pixels repeated outward
    std::vector<float> row_sum_; // scratch
};

} // namespace korvane
