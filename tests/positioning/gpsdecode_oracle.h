#pragma once
// gpsd's decoder (gpsdecode from gpsd-clients, installed by the test command)
// as the oracle of what NMEA logs say: its last TPV and SKY reports of a log,
// and the logs of several one-second cycles the tests feed both to it and to
// our code.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "nmea_text.h"

namespace positioning::gpsdecode_oracle {

using nmea_text::Finished;

inline std::string RunTool(const std::string& command, const std::string& input) {
  char path[] = "/tmp/nmea_oracle_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file";
    return "";
  }
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  std::string out;
  if (written) {
    const std::string full = "(" + command + ") < " + path;
    if (FILE* pipe = popen(full.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      const int status = pclose(pipe);
      if (status != 0)
        ADD_FAILURE() << command << " exited with " << status << " (is it installed?)";
    }
  }
  unlink(path);
  return out;
}

struct tOracleSatellite {
  double prn, elevation, azimuth, snr;
  bool used;
};

// gpsd's last TPV and SKY reports of a log; angles in degrees, the time in
// seconds since 2000, NaN where gpsd gave no value. alt is the altitude
// above mean sea level (gpsd's altMSL: the GGA's altitude field as it is).
struct tOracle {
  bool hasTpv = false, hasSky = false;
  double mode = NAN, status = NAN, lat = NAN, lon = NAN, alt = NAN, geoidSep = NAN, speed = NAN,
         track = NAN, magvar = NAN, dgpsAge = NAN, dgpsStation = NAN, time = NAN;
  double pdop = NAN, hdop = NAN, vdop = NAN;
  std::vector<tOracleSatellite> satellites;
};

// The numbers of a report line after its tag ("nan" included, which
// istream's number reader refuses).
inline std::vector<double> Numbers(std::istringstream& line) {
  std::vector<double> values;
  std::string word;
  while (line >> word) values.push_back(std::strtod(word.c_str(), nullptr));
  return values;
}

inline tOracle Gpsdecode(const std::string& log) {
  const std::string summary =
      std::string("python3 ") + UNIT_SOURCE_DIR + "/tests/positioning/gpsdecode_summary.py";
  std::istringstream lines(RunTool("gpsdecode | " + summary, log));
  tOracle o;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    const std::vector<double> v = Numbers(s);
    if (tag == "TPV" && v.size() == 12) {
      o.hasTpv = true;
      o.mode = v[0];
      o.status = v[1];
      o.lat = v[2];
      o.lon = v[3];
      o.alt = v[4];
      o.geoidSep = v[5];
      o.speed = v[6];
      o.track = v[7];
      o.magvar = v[8];
      o.dgpsAge = v[9];
      o.dgpsStation = v[10];
      o.time = v[11];
    } else if (tag == "SKY" && v.size() == 3) {
      o.hasSky = true;
      o.pdop = v[0];
      o.hdop = v[1];
      o.vdop = v[2];
    } else if (tag == "SAT" && v.size() == 5) {
      o.satellites.push_back({v[0], v[1], v[2], v[3], v[4] != 0});
    } else {
      ADD_FAILURE() << "unexpected report line: " << line;
    }
  }
  return o;
}

// A log of five one-second cycles; "%T" in a body stands for the cycle's
// time of day (hhmmss after the given hour and minute).
inline std::string Cycles(const std::vector<std::string>& bodies, int hour, int minute,
                          int firstSecond) {
  std::string log;
  for (int i = 0; i < 5; ++i) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", hour, minute, firstSecond + i);
    for (std::string body : bodies) {
      const size_t at = body.find("%T");
      if (at != std::string::npos) body.replace(at, 2, time);
      log += Finished(body);
    }
  }
  return log;
}

struct tLog {
  const char* name;
  std::string text;
  bool separationGiven;  // the GGA carries a geoid separation
};

inline std::vector<tLog> Logs() {
  return {
      {"north-east, 3D, with geoid separation",
       Cycles({"GPGGA,%T.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
               "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
               "GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45",
               "GPGSV,2,2,08,04,10,010,30,05,20,020,35,09,30,030,40,24,40,040,42",
               "GPRMC,%T.00,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W"},
              12, 35, 0),
       true},
      {"south-west, differential, three GSV messages with empty fields",
       Cycles({"GPGGA,%T,3436.123,S,05822.456,W,2,11,1.1,25.0,M,,M,4,0123",
               "GPGSA,A,3,02,05,07,13,15,20,21,,,,,,1.9,1.1,1.5",
               "GPGSV,3,1,11,02,75,123,45,05,60,200,44,07,45,300,42,13,30,050,40",
               "GPGSV,3,2,11,15,20,100,38,20,15,160,36,21,10,220,35,25,05,280,",
               "GPGSV,3,3,11,26,00,330,,29,,,30,31,50,010,43",
               "GPRMC,%T,A,3436.123,S,05822.456,W,0.5,355.0,311221,,"},
              9, 31, 10),
       false},
      {"2D without altitude",
       Cycles({"GPRMC,%T.00,A,0130.500,N,10350.250,E,12.0,180.0,150622,1.5,E",
               "GPGGA,%T.00,0130.500,N,10350.250,E,1,04,2.0,,,,,,",
               "GPGSA,A,2,03,08,17,22,,,,,,,,,3.2,2.0,2.5",
               "GPGSV,1,1,04,03,33,044,38,08,21,133,35,17,62,210,41,22,12,320,30"},
              23, 59, 50),
       false},
  };
}

}  // namespace positioning::gpsdecode_oracle
