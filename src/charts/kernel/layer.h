#pragma once
// The chart kernel stands on the standard library alone: it sees no other
// layer of the unit, and reads chart bytes only through the glue's data
// port (glue/chart_data_port.h). It takes no locks: the glue calls every
// entry under its one engine-wide mutex, which guards the kernel's single
// instances (the sine table, and the records later parts add).

namespace charts::kernel {}
