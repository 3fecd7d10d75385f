#pragma once

#include <string>

// The file that the typical run gives: a description, the date, two vessels in a ships list.
inline const std::string WorkedExample = "BEGIN_DESC\r\n"
                                         "test\r\n"
                                         "END_DESC\r\n"
                                         "\r\n"
                                         "BEGIN_ENVIRONMENT\r\n"
                                         "  System Sol\r\n"
                                         "  Date MJD 51981.6008\r\n"
                                         "END_ENVIRONMENT\r\n"
                                         "\r\n"
                                         "BEGIN_SHIPS\r\n"
                                         "GL-01:DeltaGlider\r\n"
                                         "  STATUS Landed Earth\r\n"
                                         "  BASE Cape Canaveral:1\r\n"
                                         "  HEADING 150.00\r\n"
                                         "END\r\n"
                                         "SH-01:ShuttleA\r\n"
                                         "  STATUS Landed Earth\r\n"
                                         "  BASE Habana:2\r\n"
                                         "  HEADING 150.00\r\n"
                                         "END\r\n"
                                         "END_SHIPS\r\n"
                                         "\r\n";
