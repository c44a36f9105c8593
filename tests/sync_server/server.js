'use strict';
// Test double of the sync server: the HTTP interface under /sync, the Socket.IO
// namespaces "/device" and "/recover", and a control API under /__control that
// lets tests seed data, inject failures, send events and read what was received.

const http = require('http');
const fs = require('fs');
const path = require('path');
const { Server } = require('socket.io');

function usage(message) {
    process.stderr.write(`${message}\nusage: node server.js [port] [--data <dir>] ` +
        '[--ping-interval <ms>] [--ping-timeout <ms>]\n');
    process.exit(2);
}

function parseArgs(argv) {
    const opts = { port: 0, dataDir: null, pingInterval: 25000, pingTimeout: 20000 };
    const number = (i) => {
        const value = Number(argv[i]);
        if (!Number.isInteger(value) || value < 0) usage(`not a number: ${argv[i]}`);
        return value;
    };
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        if (arg === '--data') opts.dataDir = argv[++i] || usage('--data needs a folder');
        else if (arg === '--port') opts.port = number(++i);
        else if (arg === '--ping-interval') opts.pingInterval = number(++i);
        else if (arg === '--ping-timeout') opts.pingTimeout = number(++i);
        else if (/^\d+$/.test(arg)) opts.port = number(i);
        else usage(`unknown argument: ${arg}`);
    }
    return opts;
}

const opts = parseArgs(process.argv.slice(2));
const TABLE_NAME = /^[A-Za-z0-9_-]+$/;

// ---------------------------------------------------------------- data store

// table name -> Map(record key -> record), in insertion order.
const tables = new Map();
let unnamedCounter = 0;

function recordKey(record) {
    const id = record && record._id;
    if (typeof id === 'string' || typeof id === 'number') return String(id);
    return `\u0000unnamed:${++unnamedCounter}`;
}

// Tables kept in the data folder but not read yet: a download of one is streamed
// straight from its file, so a large data set is never parsed whole; any other use
// loads it first.
const onDisk = new Set();

function table(name) {
    ensureLoaded(name);
    if (!tables.has(name)) tables.set(name, new Map());
    return tables.get(name);
}

function ensureLoaded(name) {
    if (!onDisk.has(name)) return;
    onDisk.delete(name);
    const file = tableFile(name);
    const records = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (!Array.isArray(records)) throw new Error(`${path.basename(file)} does not hold a JSON array`);
    const map = new Map();
    for (const record of records) map.set(recordKey(record), record);
    tables.set(name, map);
}

function tableFile(name) {
    return path.join(opts.dataDir, `${name}.json`);
}

// Written element by element in chunks, so large tables never become one string.
function writeTableSync(name) {
    const file = tableFile(name);
    const tmp = `${file}.tmp`;
    const fd = fs.openSync(tmp, 'w');
    let chunk = '[';
    let first = true;
    for (const record of table(name).values()) {
        chunk += (first ? '' : ',') + JSON.stringify(record);
        first = false;
        if (chunk.length > 65536) {
            fs.writeSync(fd, chunk);
            chunk = '';
        }
    }
    fs.writeSync(fd, chunk + ']\n');
    fs.closeSync(fd);
    fs.renameSync(tmp, file);
}

const dirtyTables = new Set();
let saveTimer = null;

function flushSaves() {
    if (saveTimer) clearTimeout(saveTimer);
    saveTimer = null;
    for (const name of dirtyTables) writeTableSync(name);
    dirtyTables.clear();
}

function markDirty(name) {
    if (!opts.dataDir) return;
    dirtyTables.add(name);
    if (!saveTimer) saveTimer = setTimeout(flushSaves, 50);
}

function loadData() {
    if (!opts.dataDir) return;
    fs.mkdirSync(opts.dataDir, { recursive: true });
    for (const file of fs.readdirSync(opts.dataDir)) {
        const match = /^([A-Za-z0-9_-]+)\.json$/.exec(file);
        if (match) onDisk.add(match[1]);
    }
}

function clearData() {
    const names = [...new Set([...tables.keys(), ...onDisk])];
    tables.clear();
    onDisk.clear();
    if (opts.dataDir) {
        dirtyTables.clear();
        for (const name of names) fs.rmSync(tableFile(name), { force: true });
    }
}

// ---------------------------------------------------------------- test state

let requests = [];          // every non-control HTTP request
let events = [];            // every event received on a namespace
let failure = { mode: 'none', count: 0 };
let holdJoins = false;      // namespace joins wait while set
let heldJoins = [];
const hanging = new Set();  // replies deliberately never answered
const deviceSockets = new Map(); // socket id -> { id, uuid, registrations }

function releaseJoins() {
    const waiting = heldJoins;
    heldJoins = [];
    for (const next of waiting) next();
}

function endHanging() {
    for (const res of hanging) res.socket && res.socket.destroy();
    hanging.clear();
}

// ---------------------------------------------------------------- HTTP helpers

function reply(res, status, body) {
    const text = JSON.stringify(body);
    res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
    res.end(text);
}

function result(res, status, success, code, data = null) {
    reply(res, status, { success, code, data });
}

function parseBody(text) {
    if (text.length === 0) return null;
    try {
        return JSON.parse(text);
    } catch (e) {
        return text;
    }
}

function isObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
}

async function streamTable(res, name) {
    if (onDisk.has(name)) return streamFile(res, tableFile(name));
    res.writeHead(200, { 'Content-Type': 'application/json' });
    const write = (text) => new Promise((resolve) => {
        if (res.write(text)) resolve();
        else res.once('drain', resolve);
    });
    await write('[');
    let first = true;
    for (const record of (tables.get(name) || new Map()).values()) {
        if (res.destroyed) return;
        await write((first ? '' : ',') + JSON.stringify(record));
        first = false;
    }
    res.end(']');
}

function streamFile(res, file) {
    return new Promise((resolve) => {
        const stream = fs.createReadStream(file, { highWaterMark: 1 << 20 });
        stream.once('open', () => {
            res.writeHead(200, { 'Content-Type': 'application/json' });
            stream.pipe(res);
        });
        stream.once('error', (e) => {
            if (!res.headersSent) result(res, 500, false, 'SERVER_ERROR', String(e.message));
            else res.destroy();
            resolve();
        });
        stream.once('end', resolve);
        res.once('close', () => { stream.destroy(); resolve(); });
    });
}

// Returns true when the request was consumed by an injected failure.
function injectFailure(req, res) {
    if (failure.mode === 'none' || failure.count <= 0) return false;
    const mode = failure.mode;
    if (--failure.count <= 0) failure = { mode: 'none', count: 0 };
    switch (mode) {
    case 'refuse':
        req.socket.destroy();
        break;
    case '500':
        reply(res, 500, { success: false });
        break;
    case 'garbage':
        res.writeHead(200, { 'Content-Type': 'text/html' });
        res.end('<html>\u0000 not json {');
        break;
    case 'cut':
        // The reply starts and the connection drops in the middle of it.
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.write('[{"_id":"cut","name":"');
        setTimeout(() => res.socket && res.socket.destroy(), 20);
        break;
    case 'hang':
        hanging.add(res);
        res.on('close', () => hanging.delete(res));
        break;
    }
    return true;
}

// ---------------------------------------------------------------- /sync

function handleSync(req, res, segments, body) {
    const [name, rawId, ...rest] = segments;
    if (!name || !TABLE_NAME.test(name) || rest.length > 0)
        return result(res, 400, false, 'INVALID_PATH');
    const id = rawId === undefined ? undefined : decodeURIComponent(rawId);
    if (req.method === 'GET' && id === undefined) return streamTable(res, name);
    const records = table(name);
    if (req.method === 'GET') {
        return records.has(id) ? result(res, 200, true, 'FOUND', records.get(id))
                               : result(res, 404, false, 'RECORD_NOT_FOUND');
    }
    if (req.method === 'POST' && id === undefined) {
        if (!isObject(body) || (typeof body._id !== 'string' && typeof body._id !== 'number'))
            return result(res, 400, false, 'INVALID_BODY');
        const key = String(body._id);
        if (records.has(key)) return result(res, 409, false, 'DUPLICATE_RECORD');
        records.set(key, body);
        markDirty(name);
        return result(res, 201, true, 'CREATED', body);
    }
    if (req.method === 'PUT' && id !== undefined) {
        if (!isObject(body)) return result(res, 400, false, 'INVALID_BODY');
        if (!records.has(id)) return result(res, 404, false, 'RECORD_NOT_FOUND');
        const merged = Object.assign({}, records.get(id), body, { _id: records.get(id)._id });
        records.set(id, merged);
        markDirty(name);
        return result(res, 200, true, 'UPDATED', merged);
    }
    if (req.method === 'DELETE' && id !== undefined) {
        if (!records.has(id)) return result(res, 404, false, 'RECORD_NOT_FOUND');
        records.delete(id);
        markDirty(name);
        return result(res, 200, true, 'DELETED', { _id: id });
    }
    return result(res, 405, false, 'METHOD_NOT_ALLOWED');
}

// ---------------------------------------------------------------- /__control

function namespaceSockets(name) {
    return [...io.of(name).sockets.values()];
}

function handleControl(req, res, route, body, query) {
    const key = `${req.method} ${route}`;
    switch (key) {
    case 'GET /requests':
        return reply(res, 200, requests);
    case 'GET /events':
        return reply(res, 200, events);
    case 'POST /reset':
        requests = [];
        events = [];
        failure = { mode: 'none', count: 0 };
        holdJoins = false;
        releaseJoins();
        endHanging();
        clearData();
        return result(res, 200, true, 'RESET');
    case 'POST /seed': {
        if (!isObject(body)) return result(res, 400, false, 'INVALID_BODY');
        for (const [name, records] of Object.entries(body))
            if (!TABLE_NAME.test(name) || !Array.isArray(records)) return result(res, 400, false, 'INVALID_BODY');
        const counts = {};
        for (const [name, records] of Object.entries(body)) {
            const map = new Map();
            for (const record of records) map.set(recordKey(record), record);
            onDisk.delete(name);
            tables.set(name, map);
            markDirty(name);
            counts[name] = map.size;
        }
        return result(res, 200, true, 'SEEDED', counts);
    }
    case 'POST /fail': {
        const modes = ['refuse', '500', 'garbage', 'cut', 'hang', 'none'];
        if (!isObject(body) || !modes.includes(body.mode)) return result(res, 400, false, 'INVALID_BODY');
        const count = body.count === undefined ? 1 : Number(body.count);
        if (!Number.isInteger(count) || count < 0) return result(res, 400, false, 'INVALID_BODY');
        failure = body.mode === 'none' ? { mode: 'none', count: 0 } : { mode: body.mode, count };
        if (body.mode === 'none') endHanging();
        return result(res, 200, true, 'FAILING', failure);
    }
    case 'POST /recover': {
        if (!isObject(body) || typeof body.code !== 'string' || body.code.length === 0)
            return result(res, 400, false, 'INVALID_BODY');
        try {
            io.of('/recover').emit(body.code, body.device);
        } catch (e) { // reserved event names
            return result(res, 400, false, 'INVALID_BODY', String(e.message));
        }
        return result(res, 200, true, 'SENT', { sockets: namespaceSockets('/recover').length });
    }
    case 'GET /sockets': {
        const name = query.get('namespace') || '/device';
        if (name === '/device') return reply(res, 200, [...deviceSockets.values()]);
        if (name === '/recover') return reply(res, 200, namespaceSockets('/recover').map((s) => ({ id: s.id })));
        return result(res, 400, false, 'INVALID_NAMESPACE');
    }
    case 'POST /hold':
        holdJoins = !!(isObject(body) && body.on);
        if (!holdJoins) releaseJoins();
        return result(res, 200, true, 'HOLD', { on: holdJoins });
    case 'POST /raw': {
        // Raw websocket text frames to every client of a namespace, bypassing Socket.IO's encoder.
        if (!isObject(body) || !Array.isArray(body.frames)) return result(res, 400, false, 'INVALID_BODY');
        let sent = 0;
        for (const socket of namespaceSockets(body.namespace || '/device')) {
            const transport = socket.conn.transport;
            if (transport.name !== 'websocket') continue;
            for (const frame of body.frames) transport.socket.send(String(frame));
            sent++;
        }
        return result(res, 200, true, 'SENT', { sockets: sent });
    }
    case 'POST /disconnect': {
        // Server-side disconnect: a Socket.IO disconnect packet, or with "close" the whole connection.
        const sockets = namespaceSockets((isObject(body) && body.namespace) || '/device');
        for (const socket of sockets) socket.disconnect(!!(isObject(body) && body.close));
        return result(res, 200, true, 'DISCONNECTED', { sockets: sockets.length });
    }
    default:
        if (req.method === 'GET' && route.startsWith('/tables/')) {
            const name = decodeURIComponent(route.slice('/tables/'.length));
            if (!TABLE_NAME.test(name)) return result(res, 400, false, 'INVALID_PATH');
            return streamTable(res, name);
        }
        return result(res, 404, false, 'NOT_FOUND');
    }
}

// ---------------------------------------------------------------- server

function handleRequest(req, res) {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        const body = parseBody(text);
        const url = new URL(req.url, 'http://localhost');
        Promise.resolve().then(() => {
            if (url.pathname === '/__control' || url.pathname.startsWith('/__control/'))
                return handleControl(req, res, url.pathname.slice('/__control'.length), body, url.searchParams);
            requests.push({ method: req.method, path: req.url, headers: req.headers, body });
            if (url.pathname !== '/sync' && !url.pathname.startsWith('/sync/'))
                return result(res, 404, false, 'NOT_FOUND');
            if (injectFailure(req, res)) return undefined;
            return handleSync(req, res, url.pathname.split('/').slice(2).filter((s) => s.length > 0), body);
        }).catch((e) => {
            process.stderr.write(`request failed: ${e.stack}\n`);
            if (!res.headersSent) result(res, 500, false, 'SERVER_ERROR');
            else res.destroy();
        });
    });
}

loadData();
const server = http.createServer(handleRequest);
const io = new Server(server, {
    path: '/socket.io',
    serveClient: false,
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
});

function holdMiddleware(socket, next) {
    if (holdJoins) heldJoins.push(next);
    else next();
}

function recordEvents(socket, namespace) {
    socket.onAny((event, ...args) => {
        const plain = args.filter((a) => typeof a !== 'function');
        events.push({ namespace, socket: socket.id, uuid: socket.handshake.query.uuid ?? null, event, args: plain });
    });
}

const device = io.of('/device');
device.use(holdMiddleware);
device.use((socket, next) => {
    const uuid = socket.handshake.query.uuid;
    next(typeof uuid === 'string' && uuid.length > 0 ? undefined : new Error('uuid required'));
});
device.on('connection', (socket) => {
    const entry = { id: socket.id, uuid: socket.handshake.query.uuid, registered: false, registrations: [] };
    deviceSockets.set(socket.id, entry);
    recordEvents(socket, '/device');
    socket.on('register', (payload) => {
        entry.registrations.push(payload ?? null);
        if (isObject(payload) && payload.deviceId === entry.uuid) entry.registered = true;
    });
    // Answers an acknowledged emit with its own arguments.
    socket.on('echo', (...args) => {
        const ack = args[args.length - 1];
        if (typeof ack === 'function') ack(...args.slice(0, -1));
    });
    socket.on('disconnect', () => deviceSockets.delete(socket.id));
});

const recover = io.of('/recover');
recover.use(holdMiddleware);
recover.on('connection', (socket) => recordEvents(socket, '/recover'));

server.on('error', (e) => {
    process.stderr.write(`${e.message}\n`);
    process.exit(1);
});
server.listen(opts.port, '127.0.0.1', () => {
    process.stdout.write(`listening ${server.address().port}\n`);
});

function shutdown() {
    flushSaves();
    endHanging();
    io.close();
    process.exit(0);
}
process.on('SIGTERM', shutdown);
process.on('SIGINT', shutdown);
