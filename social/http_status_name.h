#pragma once
// An HTTP status code as the name texts show it ("NotFound" for 404, "OK"
// for 200); a code without a name is written in decimal ("0", "599").
#include <string>

std::string HttpStatusName(int status);
