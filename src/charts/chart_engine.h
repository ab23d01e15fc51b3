#pragma once
// The chart engine's interface in one include: the chart kernel context, the
// chart kernel's records and functions, and the glue's data port.

#include "charts/chart_context.h"
#include "charts/glue/chart_data_port.h"
#include "charts/kernel/cell_catalogue.h"
#include "charts/kernel/cell_choice.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_header.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_lines.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"
#include "charts/kernel/chart_trig.h"
#include "charts/kernel/chart_values.h"
#include "charts/kernel/chart_view.h"
#include "charts/kernel/map_context.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/map_window.h"
#include "charts/kernel/record_stream.h"
