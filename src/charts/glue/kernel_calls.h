#pragma once
// Everything the chart kernel calls in its glue, gathered: the kernel is
// plain functions over plain records, and these are its only ways out.
//   - chart_data_port.h: chart bytes. The data port is the only reader of
//     chart files; every kernel reader goes through it.
//   - chart_catalogue.h: the first-generation cell catalogue and the kernel
//     context's look-ups, which the glue keeps for both generations.
//   - chart_port_context.h: the port directory's context, read through the
//     data port for the port and tide queries.
//   - chart_window.h: the chart raster the kernel draws into and its copy to
//     the window.
//   - chart_digits.h: a spot sounding drawn as digits.
// The glue calls the kernel freely (they are one subsystem); a kernel source
// file includes this header and no other glue header. The two kernel headers
// that name glue types (cell_blocks.h and chart_file_helpers.h: the data
// port's file word and the port context) include just those, since the glue's
// own headers include them in turn.

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_digits.h"
#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_window.h"
