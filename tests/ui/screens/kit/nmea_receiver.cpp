/*
 * Plays a GPS receiver on a serial line: a feeder thread turns the latest fix into NMEA sentences
 * about four times a second. Attach points the unit's port 0 at the line and starts the thread;
 * the setters change the fix under a mutex, and nothing is sent until SetFix has been called.
 */
#include "nmea_receiver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace screens_kit {

namespace {

// The checksum is the XOR of the characters between "$" and "*", as two hex digits.
std::string NmeaSentence(const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// ddmm.mmmmm (or dddmm.mmmmm) and the hemisphere letter.
std::string NmeaAngle(double degrees, bool latitude) {
  // The sign goes into the letter alone: -12.5 as a longitude gives "01230.00000,W".
  const double a = std::fabs(degrees);
  const int whole = static_cast<int>(a);
  const double minutes = (a - whole) * 60;
  char text[32];
  std::snprintf(text, sizeof text, latitude ? "%02d%08.5f,%c" : "%03d%08.5f,%c", whole, minutes,
                latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
  return text;
}

}  // namespace

tNmeaReceiver::tNmeaReceiver() = default;

tNmeaReceiver::~tNmeaReceiver() {
  // The thread uses this object's members, so it is joined before they go; the wait can last one
  // sleep.
  stop_ = true;
  if (feeder_.joinable()) feeder_.join();
}

bool tNmeaReceiver::Attach(const app::testing::tUnitRun& unit) {
  if (!line_.Ok()) return false;
  // This replaces the whole settings file, so settings written earlier are lost.
  std::ofstream(unit.SettingsFile()) << "[SERIAL PORTS]\nPort0=" << line_.Path() << "\n";
  // A second Attach keeps the running thread.
  if (!feeder_.joinable()) feeder_ = std::thread([this] { Feed(); });
  return true;
}

void tNmeaReceiver::SetFix(double latitudeDegrees, double longitudeDegrees, double altitudeMetres,
                           bool valid) {
  std::lock_guard<std::mutex> guard(mutex_);
  latitude_ = latitudeDegrees;
  longitude_ = longitudeDegrees;
  altitude_ = altitudeMetres;
  valid_ = valid;
  set_ = true;
}

void tNmeaReceiver::SetGeoidSeparation(double metres) {
  std::lock_guard<std::mutex> guard(mutex_);
  separation_ = metres;
}

void tNmeaReceiver::Feed() {
  for (int tick = 0; !stop_; ++tick) {
    std::string sentences;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (set_) {
        char time[16];
        // Four ticks make a second: tick 7 gives "120001.75", and tick 240 starts again at
        // 120000.00.
        std::snprintf(time, sizeof time, "1200%02d.%02d", (tick / 4) % 60, (tick % 4) * 25);
        const std::string where = NmeaAngle(latitude_, true) + "," + NmeaAngle(longitude_, false);
        char altitude[64];
        std::snprintf(altitude, sizeof altitude, "%.1f,M,%.1f", altitude_, separation_);
        sentences = NmeaSentence(std::string("GPRMC,") + time + (valid_ ? ",A," : ",V,") + where +
                                 ",000.0,000.0,230324,,") +
                    NmeaSentence(std::string("GPGGA,") + time + "," + where +
                                 (valid_ ? ",1,08,0.9," : ",0,00,0.0,") + altitude +
                                 ",M,,") +
                    NmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,30,,,,,1.8,0.9,1.5");
      }
    }
    // Written outside the lock, so a slow line does not hold up the setters.
    if (!sentences.empty()) line_.WriteAll(sentences.data(), sentences.size());
    // What the unit sends the receiver (its set-up) is read and dropped.
    line_.ReadFor(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

}  // namespace screens_kit
