// The statements that place the image or a layer as a whole: image rotation
// (IR), rotation (RO), image justification (IJ) and knock-outs (KO). The
// fixtures of tests/reader/files as they were drawn while these statements
// were skipped or stored, and as they are drawn now, which is what gerbv
// draws but where the README says otherwise.
#include <string>
#include <vector>

#include "reader_support.h"

namespace reader_test {
namespace {

class ImageStatementsTest : public ReaderTest {};

TEST_F(ImageStatementsTest, FixturesDrawAsTheFormatDefinesThem) {
    expectFixtureReadings({
        // IR was stored only; now the whole image turns, the bar drawn before
        // the statement too, its shape with it.
        {"image_rotation.gbr",
         {"layer0 rectangle from (1.5,-0.1) to (2.5,0.1) pen 0/0 200 brush 200",
          "layer0 line from (0,0) to (1,0) pen 0/0 200"},
         {"layer0 rectangle from (-0.5,1.9) to (0.5,2.1) rotation 90 pen 0/0 200 brush 200",
          "layer0 polygon stroke from (0,0) to (0,1) width 0.01 pen 0/0 200 brush 200"}},
        // RO's angle passed through the loop; now what follows it turns.
        {"layer_rotation.gbr",
         {"layer0 rectangle from (1.5,-0.1) to (2.5,0.1) pen 0/0 200 brush 200",
          "layer0 rectangle from (1.5,-0.1) to (2.5,0.1) pen 0/0 200 brush 200",
          "layer0 line from (0,0) to (1,0) pen 0/0 200"},
         {"layer0 rectangle from (1.5,-0.1) to (2.5,0.1) pen 0/0 200 brush 200",
          "layer0 rectangle from (0.914213562,1.31421356) to (1.91421356,1.51421356) rotation 45 pen 0/0 200 "
          "brush 200",
          "layer0 polygon stroke from (1.56125113e-17,-1.47451495e-17) to (0.707106781,0.707106781) width 0.01 "
          "pen 0/0 200 brush 200"}},
        // IJ was skipped; now the image's lower left corner (the line's
        // round end and the pad's edge) lies at (1, 0), the line's outline
        // moved whole.
        {"image_justification.gbr",
         {"layer0 circle centre (2,2) radius 0.1 pen 0/0 200 brush 200",
          "layer0 line from (1,3) to (3,3) pen 0/0 200"},
         {"layer0 circle centre (2.005,0.1) radius 0.1 pen 0/0 200 brush 200",
          "layer0 polygon stroke from (1.005,1.1) to (3.005,1.1) width 0.01 pen 0/0 200 brush 200"}},
        // KO was skipped; now a clear rectangle lies beneath the pad after it,
        // and a dark one around the pads after the second, grown by 0.1.
        {"knockout.gbr",
         {"layer0 polygon points (0,0) (4,0) (4,4) (0,4) (0,0) pen 0/0 200 brush 200",
          "layer0 circle centre (2,2) radius 0.1 pen 0/0 200 brush 200",
          "layer1 circle centre (6,0) radius 0.1 pen 0/0 0 brush 0",
          "layer1 circle centre (7,1) radius 0.1 pen 0/0 0 brush 0"},
         {"layer0 polygon points (0,0) (4,0) (4,4) (0,4) (0,0) pen 0/0 200 brush 200",
          "layer1 rectangle from (1,1) to (3,3) pen 0/0 0 brush 0",
          "layer1 circle centre (2,2) radius 0.1 pen 0/0 200 brush 200",
          "layer3 rectangle from (5.8,-0.2) to (7.2,1.2) pen 0/0 200 brush 200",
          "layer3 circle centre (6,0) radius 0.1 pen 0/0 0 brush 0",
          "layer3 circle centre (7,1) radius 0.1 pen 0/0 0 brush 0"}},
    });
}

const std::string header = "%FSLAX24Y24*%%MOIN*%%ADD10C,0.2*%\n";

TEST_F(ImageStatementsTest, Edges) {
    expectDrawnFiles({
        {"IR other than a quarter turn's multiple is not applied", header + "%IR45*%D10*X10000Y0D03*",
         {"layer0 circle centre (1,0) radius 0.1 pen 0/0 200 brush 200"}},
        {"the last IR turns the image", header + "%IR90*%D10*X10000Y0D03*%IR-180*%",
         {"layer0 circle centre (-1,0) radius 0.1 pen 0/0 200 brush 200"}},
        {"IR turns a step and repeat's copies", header + "%IR90*%%SRX2Y1I1J0*%D10*X0Y0D03*",
         {"layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
          "layer0 circle centre (0,1) radius 0.1 pen 0/0 200 brush 200"}},
        {"RO turns a step and repeat's steps with it", header + "%RO90*%%SRX2Y1I1J0*%D10*X0Y0D03*",
         {"layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
          "layer0 circle centre (0,1) radius 0.1 pen 0/0 200 brush 200"}},
        {"IJ with a centre reads it as left, as gerbv does", header + "%IJACBC*%D10*X10000Y10000D03*",
         {"layer0 circle centre (0.1,0.1) radius 0.1 pen 0/0 200 brush 200"}},
        {"KO without values ends the area: the border goes around what stood between",
         header + "%KODK0.5*%D10*X0Y0D03*%KO*%X100000Y0D03*",
         {"layer0 rectangle from (-0.6,-0.6) to (0.6,0.6) pen 0/0 200 brush 200",
          "layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
          "layer1 circle centre (10,0) radius 0.1 pen 0/0 200 brush 200"}},
        {"each bordered KO takes the extents of its own objects", header + "%KOK0.1*%D10*X0Y0D03*%KOK0.2*%X50000Y0D03*",
         {"layer0 rectangle from (-0.2,-0.2) to (0.2,0.2) pen 0/0 0 brush 0",
          "layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
          "layer1 rectangle from (4.7,-0.3) to (5.3,0.3) pen 0/0 0 brush 0",
          "layer1 circle centre (5,0) radius 0.1 pen 0/0 200 brush 200"}},
        {"a bordered KO with nothing after it stays an empty rectangle", header + "D10*X0Y0D03*%KOK1*%",
         {"layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
          "layer1 rectangle from (0,0) to (0,0) pen 0/0 0 brush 0"}},
    }, 1);
}

}  // namespace
}  // namespace reader_test
