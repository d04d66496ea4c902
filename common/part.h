// Parameters of one affine part and the 2 x 2 matrix derived from them.
#pragma once

struct PartTransform {
  float size_x = 0;  // scale of the x axis
  float size_y = 0;  // scale of the y axis
  float spin_x = 0;  // radians the x axis is turned
  float spin_y = 0;  // radians the y axis is turned
  float move_x = 0;  // translation
  float move_y = 0;
};

struct PartMatrix {
  float a = 0;  // x from x
  float b = 0;  // x from y
  float c = 0;  // y from x
  float d = 0;  // y from y
};

// a = size_x cos spin_x, b = -size_y sin spin_y, c = size_x sin spin_x,
// d = size_y cos spin_y; each formed in double and stored as float.
PartMatrix part_matrix(const PartTransform& part);
