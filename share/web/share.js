// The shared page: draws scan.json as it grows. The first event holds the whole document,
// later ones only what changed (see merge); where events fail, scan.json is polled.
'use strict';

const messages = {
  en: { title: 'Live scan', axis: 'Axis', conditions: 'Conditions', downloads: 'Downloads',
        png: 'Plot as PNG', offline: 'Connection lost; trying again ...', readings: 'readings',
        current: 'current scan', range: 'Range', step: 'Step', dwell: 'Dwell time',
        hv: 'Detector voltage', tube: 'Tube current', filter: 'Filter', thickness: 'Thickness',
        regions: 'Regions', comment: 'Comment', rate: 'Counting rate [1/s]',
        scalar: 'Scalar measurements', none: 'none',
        scanning: 'Scanning {from}° to {to}°', finished: 'Finished',
        waiting: 'Waiting for the next scan', measuring: 'Measuring',
        ended: 'Sharing has ended. Ask for the new address.', table: 'table',
        plateau: 'Plateau {start} to {end} V, slope {slope} % per 100 V: work at {work} V',
        attenuation: '{filter} filter: μ = {mu} /mm, half-value thickness {half} mm, μ/ρ = {mass} cm²/g',
        deadTime: 'τ = {tau} µs (non-paralysable; paralysable: {taup} µs); at {current} µA the rate is {below} % below linear',
        columns: ['No.', 'Rate [1/s]', 'Detector HV [V]', 'Radiator', 'Filter',
                  'Detector position', 'Filter thickness [mm]', 'Tube current [µA]'],
        elements: { V: 'Vanadium', Cr: 'Chromium', Mn: 'Manganese', Fe: 'Iron', Co: 'Cobalt',
                    Ni: 'Nickel', Cu: 'Copper', Zn: 'Zinc' } },
  de: { title: 'Messung live', axis: 'Achse', conditions: 'Bedingungen', downloads: 'Herunterladen',
        png: 'Diagramm als PNG', offline: 'Verbindung unterbrochen; neuer Versuch ...',
        readings: 'Messwerte', current: 'laufende Messung', range: 'Bereich', step: 'Schritt',
        dwell: 'Torzeit', hv: 'Zählrohrspannung', tube: 'Röhrenstrom', filter: 'Filter',
        thickness: 'Dicke', regions: 'Bereiche', comment: 'Kommentar',
        rate: 'Zählrate [1/s]', scalar: 'Einzelmessungen', none: 'keiner',
        scanning: 'Messung von {from}° bis {to}°', finished: 'Fertig',
        waiting: 'Warten auf die nächste Messung', measuring: 'Es wird gemessen',
        ended: 'Die Freigabe ist beendet. Frag nach der neuen Adresse.', table: 'Tabelle',
        plateau: 'Plateau {start} bis {end} V, Anstieg {slope} % je 100 V: Arbeitsspannung {work} V',
        attenuation: 'Filter {filter}: μ = {mu} /mm, Halbwertsdicke {half} mm, μ/ρ = {mass} cm²/g',
        deadTime: 'τ = {tau} µs (nicht paralysierbar; paralysierbar: {taup} µs); bei {current} µA liegt die Zählrate {below} % unter der Geraden',
        columns: ['Nr.', 'Zählrate [1/s]', 'Zählrohrspannung [V]', 'Strahler', 'Filter',
                  'Zählrohrposition', 'Filterdicke [mm]', 'Röhrenstrom [µA]'],
        elements: { V: 'Vanadium', Cr: 'Chrom', Mn: 'Mangan', Fe: 'Eisen', Co: 'Cobalt',
                    Ni: 'Nickel', Cu: 'Kupfer', Zn: 'Zink' } },
  fr: { title: 'Mesure en direct', axis: 'Axe', conditions: 'Conditions',
        downloads: 'Téléchargements', png: 'Graphique en PNG',
        offline: 'Connexion perdue ; nouvel essai ...', readings: 'mesures',
        current: 'mesure en cours', range: 'Domaine', step: 'Pas', dwell: 'Temps de comptage',
        hv: 'Tension du détecteur', tube: 'Courant du tube', filter: 'Filtre',
        thickness: 'Épaisseur', regions: 'Zones', comment: 'Commentaire',
        rate: 'Taux de comptage [1/s]', scalar: 'Mesures ponctuelles', none: 'aucun',
        scanning: 'Balayage de {from}° à {to}°', finished: 'Terminé',
        waiting: 'En attente de la prochaine mesure', measuring: 'Mesure en cours',
        ended: 'Le partage est terminé. Demande la nouvelle adresse.', table: 'tableau',
        plateau: 'Plateau de {start} à {end} V, pente {slope} % par 100 V : travailler à {work} V',
        attenuation: 'Filtre {filter} : μ = {mu} /mm, épaisseur de demi-atténuation {half} mm, μ/ρ = {mass} cm²/g',
        deadTime: 'τ = {tau} µs (non paralysable ; paralysable : {taup} µs) ; à {current} µA le taux de comptage est {below} % sous la droite',
        columns: ['N°', 'Taux [1/s]', 'Tension du détecteur [V]', 'Radiateur', 'Filtre',
                  'Position du détecteur', 'Épaisseur du filtre [mm]', 'Courant du tube [µA]'],
        elements: { V: 'Vanadium', Cr: 'Chrome', Mn: 'Manganèse', Fe: 'Fer', Co: 'Cobalt',
                    Ni: 'Nickel', Cu: 'Cuivre', Zn: 'Zinc' } },
  es: { title: 'Medición en directo', axis: 'Eje', conditions: 'Condiciones',
        downloads: 'Descargas', png: 'Gráfico en PNG',
        offline: 'Conexión perdida; reintentando ...', readings: 'lecturas',
        current: 'medición actual', range: 'Rango', step: 'Paso', dwell: 'Tiempo de conteo',
        hv: 'Tensión del detector', tube: 'Corriente del tubo', filter: 'Filtro',
        thickness: 'Espesor', regions: 'Regiones', comment: 'Comentario',
        rate: 'Tasa de conteo [1/s]', scalar: 'Mediciones puntuales', none: 'ninguno',
        scanning: 'Barrido de {from}° a {to}°', finished: 'Terminado',
        waiting: 'Esperando la próxima medición', measuring: 'Midiendo',
        ended: 'Se ha dejado de compartir. Pide la nueva dirección.', table: 'tabla',
        plateau: 'Meseta de {start} a {end} V, pendiente {slope} % por 100 V: trabajar a {work} V',
        attenuation: 'Filtro {filter}: μ = {mu} /mm, espesor de semirreducción {half} mm, μ/ρ = {mass} cm²/g',
        deadTime: 'τ = {tau} µs (no paralizable; paralizable: {taup} µs); a {current} µA la tasa de conteo queda un {below} % bajo la recta',
        columns: ['N.º', 'Tasa [1/s]', 'Tensión del detector [V]', 'Radiador', 'Filtro',
                  'Posición del detector', 'Espesor del filtro [mm]', 'Corriente del tubo [µA]'],
        elements: { V: 'Vanadio', Cr: 'Cromo', Mn: 'Manganeso', Fe: 'Hierro', Co: 'Cobalto',
                    Ni: 'Níquel', Cu: 'Cobre', Zn: 'Zinc' } },
};

function chooseLanguage() {
  for (const tag of navigator.languages || [navigator.language || 'en']) {
    const code = String(tag).slice(0, 2).toLowerCase();
    if (messages[code]) return code;
  }
  return 'en';
}
const language = chooseLanguage();
const text = messages[language];
document.documentElement.lang = language;
for (const element of document.querySelectorAll('[data-text]'))
  element.textContent = text[element.dataset.text];

const axes = {
  angle: { title: '2θ [°]', convert: (deg) => deg },
  wavelength: { title: 'λ [pm]', convert: (deg, d) => 2 * d * Math.sin((deg / 2) * Math.PI / 180) },
  energy: { title: 'E [keV]',
            convert: (deg, d) => 1239.842 / (2 * d * Math.sin((deg / 2) * Math.PI / 180)) },
};
let axis = 'angle';
let scan = null;

// The plot's green behind everything (also in the PNG) and the evaluation's peak labels
// beside their peaks' tops, clear of the curve's flanks.
const plotLook = {
  id: 'plotLook',
  beforeDraw(chart) {
    const { ctx, width, height } = chart;
    ctx.save();
    ctx.fillStyle = chart.options.plotGround || '#003f00';
    ctx.fillRect(0, 0, width, height);
    ctx.restore();
  },
  afterDatasetsDraw(chart) {
    if (chart.canvas.id !== 'plot' || !scan || !scan.peaks.length) return;
    const { ctx, scales, chartArea } = chart;
    const d = spacing();
    ctx.save();
    ctx.fillStyle = '#ffff00';
    ctx.font = '12px sans-serif';
    ctx.textBaseline = 'middle';
    for (const peak of scan.peaks) {
      if (!peak.label) continue;
      const x = scales.x.getPixelForValue(axes[axis].convert(peak.angleDeg, d));
      const y = Math.max(scales.y.getPixelForValue(peak.heightCps), chartArea.top + 8);
      const width = ctx.measureText(peak.label).width;
      // To the right of the top; to its left where the right edge is near.
      const right = x + 8 + width <= chartArea.right;
      ctx.textAlign = right ? 'left' : 'right';
      ctx.fillText(peak.label, right ? x + 8 : x - 8, y);
    }
    ctx.restore();
  },
};

const lime = '#00ff00';
const plot = new Chart(document.getElementById('plot'), {
  type: 'scatter',
  data: { datasets: [{ data: [], showLine: true, borderColor: lime, backgroundColor: lime,
                       borderWidth: 1.5, pointRadius: 0, tension: 0 }] },
  options: {
    locale: language, animation: false, parsing: false, normalized: true, responsive: true,
    maintainAspectRatio: false, spanGaps: true,
    plugins: { legend: { display: false }, tooltip: { enabled: false } },
    scales: {
      x: { type: 'linear', title: { display: true, text: axes.angle.title, color: lime },
           ticks: { color: lime }, grid: { color: 'rgba(0,255,0,0.15)' } },
      y: { type: 'linear', beginAtZero: true,
           title: { display: true, text: text.rate, color: lime },
           ticks: { color: lime }, grid: { color: 'rgba(0,255,0,0.15)' } },
    },
  },
  plugins: [plotLook],
});

// The scalar window's chart: rate against the variable the measurement went through, a red
// line through points in each filter's colour, on white.
const scalarPlot = new Chart(document.getElementById('scalar-plot'), {
  type: 'scatter',
  data: { datasets: [{ data: [], showLine: true, borderColor: '#ff0000', borderWidth: 1.5,
                       pointRadius: 4, pointBackgroundColor: [], pointBorderColor: [] },
                     // the experiment's fit, and the plateau's working point
                     { data: [], showLine: true, borderColor: '#0000ff', borderWidth: 2,
                       pointRadius: 0 },
                     { data: [], pointRadius: 6, pointBackgroundColor: '#0000ff',
                       pointBorderColor: '#0000ff' }] },
  options: {
    locale: language, animation: false, responsive: true, maintainAspectRatio: false,
    plotGround: '#ffffff',
    plugins: { legend: { display: false }, tooltip: { enabled: false } },
    scales: {
      x: { type: 'linear', title: { display: true, text: '' }, ticks: {} },
      y: { type: 'linear', beginAtZero: true, title: { display: true, text: text.rate } },
    },
  },
  plugins: [plotLook],
});

function spacing() {
  return (scan && scan.conditions && scan.conditions.crystalSpacingPm) || 282.01;
}

function drawPlot() {
  const convert = axes[axis].convert;
  const d = spacing();
  const angles = scan ? scan.angles : [];
  const rates = scan ? scan.rates : [];
  const points = new Array(angles.length);
  for (let i = 0; i < angles.length; ++i) points[i] = { x: convert(angles[i], d), y: rates[i] };
  if (axis === 'energy') points.reverse(); // increasing x for the line
  plot.data.datasets[0].data = points;
  plot.options.scales.x.title.text = axes[axis].title;
  plot.update('none');
  document.body.dataset.points = String(points.length);
}

function number(value, digits, least = 0) {
  return value.toLocaleString(language, { maximumFractionDigits: digits,
                                          minimumFractionDigits: least });
}

function element(symbol) {
  if (symbol === 'none') return text.none;
  if (symbol === 'N/A') return '–';
  return text.elements[symbol] ? `${text.elements[symbol]} (${symbol})` : symbol;
}

function stateText(s) {
  const c = s.conditions;
  if (s.phase === 'scanning' && c)
    return text.scanning.replace('{from}', number(c.startDeg, 1, 1)).replace('{to}', number(c.endDeg, 1, 1));
  return text[s.phase] || text.waiting;
}

function showConditions(c) {
  const list = document.getElementById('conditions');
  list.replaceChildren();
  document.getElementById('conditions-part').hidden = !c;
  if (!c) return;
  const rows = [
    [text.range, `${number(c.startDeg, 2)}° – ${number(c.endDeg, 2)}°`],
    [text.step, `${number(c.stepDeg, 2)}°`],
    [text.dwell, `${number(c.dwellS, 1)} s`],
    [text.hv, `${number(c.hvV, 0)} V`],
    [text.tube, `${number(c.tubeCurrentUA, 0)} µA`],
    [text.filter, c.filter === 'none' ? text.none : `${element(c.filter)}, ${number(c.filterThicknessMm, 2)} mm`],
  ];
  if (c.regions.length)
    rows.push([text.regions, c.regions.map(([a, b]) => `${number(a, 2)}°–${number(b, 2)}°`).join(', ')]);
  if (c.comment) rows.push([text.comment, c.comment]);
  for (const [term, value] of rows) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    list.append(dt, dd);
  }
}

// The table's columns as shown: the number, then the rate, so a phone shows both first.
const scalarColumns = [0, 7, 1, 2, 3, 4, 5, 6];
const elementColumns = new Set([2, 3]);
// The variables of scalarChart.variable, as table columns.
const variableColumns = [1, 2, 3, 4, 5, 6];

// Numbers as the page's language writes them (the table has the measuring PC's separator).
const decimalColumns = { 5: 2, 7: 2 };
function cellText(column, cell) {
  if (elementColumns.has(column)) return element(cell);
  const value = Number(cell.replace(',', '.'));
  if (cell === '' || !Number.isFinite(value)) return cell;
  const digits = decimalColumns[column];
  return digits === undefined ? number(value, 0) : number(value, digits, digits);
}

function showScalar(rows) {
  const table = document.getElementById('scalar');
  table.replaceChildren();
  if (!rows.length) return;
  const head = document.createElement('tr');
  for (const column of scalarColumns) {
    const th = document.createElement('th');
    th.textContent = text.columns[scalarColumns.indexOf(column)];
    head.append(th);
  }
  table.append(head);
  for (const row of rows) {
    const tr = document.createElement('tr');
    for (const column of scalarColumns) {
      const td = document.createElement('td');
      td.textContent = cellText(column, row[column].trim());
      tr.append(td);
    }
    table.append(tr);
  }
}

function showScalarChart(chart) {
  if (!chart) return;
  const column = variableColumns[chart.variable];
  const title = text.columns[scalarColumns.indexOf(column)];
  const dataset = scalarPlot.data.datasets[0];
  dataset.data = chart.points.map(([x, y]) => ({ x, y }));
  dataset.pointBackgroundColor = chart.points.map((p) => p[3]);
  dataset.pointBorderColor = chart.points.map((p) => p[3]);
  const x = scalarPlot.options.scales.x;
  x.title.text = title;
  const labels = new Map(chart.points.map(([value, , label]) => [value, label]));
  x.ticks.stepSize = chart.labelled ? 1 : undefined;
  x.ticks.callback = chart.labelled
    ? (value) => (labels.has(value) ? (elementColumns.has(column) ? element(labels.get(value)) : labels.get(value)) : '')
    : (value) => number(value, 3);
  scalarPlot.data.datasets[1].data = (chart.fit || []).map(([x, y]) => ({ x, y }));
  scalarPlot.data.datasets[2].data = chart.marker ? [{ x: chart.marker[0], y: chart.marker[1] }] : [];
  scalarPlot.update('none');
  const result = document.getElementById('scalar-result');
  result.textContent = chart.result ? resultText(chart.result) : '';
  result.hidden = !chart.result;
}

// A figure with its uncertainty, both to the uncertainty's two significant digits.
function measured(value, uncertainty) {
  if (!(uncertainty > 0) || !Number.isFinite(uncertainty)) return number(value, 3);
  const digits = Math.max(0, 1 - Math.floor(Math.log10(uncertainty)));
  return `${number(value, digits, digits)} ± ${number(uncertainty, digits, digits)}`;
}

// The fit's result line in the page's language.
function resultText(r) {
  const fill = (template, values) => template.replace(/{(\w+)}/g, (_, k) => values[k]);
  if (r.kind === 'plateau')
    return fill(text.plateau, { start: number(r.startV, 0), end: number(r.endV, 0),
                                slope: measured(r.slope, r.uSlope), work: number(r.workingV, 0) });
  if (r.kind === 'attenuation')
    return fill(text.attenuation, { filter: r.filter, mu: measured(r.mu, r.uMu),
                                    half: measured(r.halfValue, r.uHalfValue),
                                    mass: measured(r.massAttenuation, r.uMassAttenuation) });
  return fill(text.deadTime, { tau: measured(r.tau, r.uTau),
                               taup: measured(r.tauParalysable, r.uTauParalysable),
                               current: number(r.currentUa, 0), below: number(r.belowLinear, 0) });
}

function showDownloads(downloads) {
  const list = document.getElementById('downloads');
  document.getElementById('downloads-part').hidden = !downloads.length;
  const key = JSON.stringify(downloads);
  if (list.dataset.key === key) return; // links under the pointer stay put
  list.dataset.key = key;
  list.replaceChildren();
  for (const d of downloads) {
    const item = document.createElement('li');
    const name = document.createElement('strong');
    name.textContent = d.path === 'current' ? `${d.name} (${text.current})`
      : d.path === 'table' ? text.table : d.name;
    item.append(name, ' ');
    for (const extension of d.kinds) {
      const link = document.createElement('a');
      link.href = `${d.path}.${extension}`;
      link.download = `${d.name}.${extension}`;
      link.textContent = `.${extension}`;
      item.append(link);
    }
    list.append(item);
  }
}

function show(next) {
  scan = next;
  document.getElementById('state').textContent = stateText(scan);
  const scalar = scan.mode === 'scalar';
  document.getElementById('scan-part').hidden = scalar;
  document.getElementById('scalar-part').hidden = !scalar;
  document.querySelector('h1').textContent = scalar ? text.scalar : text.title;
  document.getElementById('points').textContent = `${scan.angles.length} ${text.readings}`;
  drawPlot();
  showConditions(scan.conditions);
  showScalar(scan.scalar);
  showScalarChart(scan.scalarChart);
  showDownloads(scan.downloads);
  document.body.dataset.version = String(scan.version);
}

// An event (or scan.json) holds the readings from index `from` on and the parts that
// changed; the rest stays as the page has it.
function merge(change) {
  const next = Object.assign({}, scan || { angles: [], rates: [] }, change);
  const from = change.from || 0;
  next.angles = (scan ? scan.angles.slice(0, from) : []).concat(change.angles);
  next.rates = (scan ? scan.rates.slice(0, from) : []).concat(change.rates);
  show(next);
}

// Gone for this long, the server has most likely ended: the page says so, and goes on
// trying in case it comes back.
const endedAfterMillis = 15000;
let lostSince = null;

function online(yes) {
  lostSince = yes ? null : lostSince || Date.now();
  say(yes ? null : Date.now() - lostSince >= endedAfterMillis ? 'ended' : 'offline');
}

function say(what) {
  const banner = document.getElementById('offline');
  banner.hidden = !what;
  banner.classList.toggle('ended', what === 'ended');
  if (what) banner.textContent = text[what];
  document.body.dataset.ended = String(what === 'ended');
}

// False when the page's own address is no longer there: the server runs under another
// secret (it restarted), and nothing will come back here.
async function stillHere() {
  try {
    const reply = await fetch('scan.json', { cache: 'no-store', method: 'HEAD' });
    if (reply.status === 404) {
      say('ended');
      return false;
    }
  } catch (e) {
    online(false);
  }
  return true;
}

// Polling for browsers or proxies where the event stream does not get through.
let polling = false;
async function poll() {
  polling = true;
  for (;;) {
    try {
      const reply = await fetch('scan.json', { cache: 'no-store' });
      if (reply.status === 404) return say('ended');
      if (reply.ok) {
        const next = await reply.json();
        if (!scan || next.version !== scan.version) merge(next);
        online(true);
      }
    } catch (e) {
      online(false);
    }
    await new Promise((resolve) => setTimeout(resolve, 400));
  }
}

function listen() {
  if (!window.EventSource) return poll();
  const events = new EventSource('events');
  let everOpen = false;
  events.onopen = () => { everOpen = true; online(true); };
  events.onmessage = (event) => merge(JSON.parse(event.data));
  events.onerror = async () => {
    online(false);
    if (events.readyState !== EventSource.CLOSED) return; // the browser tries again itself
    events.close();
    // Refused for good: the address is gone, or the stream is blocked on the way (or the
    // server is full), where polling still gets through.
    if (await stillHere()) {
      if (!everOpen && !polling) poll();
      else setTimeout(listen, 3000);
    }
  };
}

// A server that went away without a word is noticed by the browser's own retries; the
// banner's words follow the time it has been gone.
setInterval(() => { if (lostSince) online(false); }, 1000);

for (const input of document.querySelectorAll('input[name=axis]'))
  input.addEventListener('change', () => { axis = input.value; drawPlot(); });
document.getElementById('png').addEventListener('click', (event) => {
  const shown = scan && scan.mode === 'scalar' ? scalarPlot : plot;
  event.currentTarget.href = shown.toBase64Image('image/png');
});

// For the browser tests and the benchmark: the charts and a timed redraw.
window.kavroShare = {
  chart: plot,
  scalarChart: scalarPlot,
  show,
  merge,
  redrawMillis() {
    const start = performance.now();
    drawPlot();
    return performance.now() - start;
  },
};

listen();
