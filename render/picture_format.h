// The kinds of file a picture is written as.
#pragma once

enum class PictureFormat { png, svg, pdf };
