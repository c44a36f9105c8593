'use strict';
// Provisions a new installation against the local sync server the way the shop
// administrator's phone would: while the program waits on the recovery channel, the
// recovery QR code is read off the screen (a screenshot decoded with zbarimg) and the
// local server is asked to send this shop's device record under that code.
//
//   node scripts/provision_device.js --server <url> --pid <program pid> --device <file>
//
// The device record is kept in <file>, so an emptied installation gets the same
// device (and recovers the shop's data from the local server) the next time.

const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const RECOVERY_CODE = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;
const POLL_MS = 1500;

function parseArgs(argv) {
    const opts = { server: null, pid: 0, device: null, once: false };
    for (let i = 0; i < argv.length; i++) {
        if (argv[i] === '--server') opts.server = argv[++i];
        else if (argv[i] === '--pid') opts.pid = Number(argv[++i]);
        else if (argv[i] === '--device') opts.device = argv[++i];
        else if (argv[i] === '--once') opts.once = true; // one look at the screen, then stop
        else throw new Error(`unknown argument: ${argv[i]}`);
    }
    if (!opts.server || !opts.device) throw new Error('usage: provision_device.js --server <url> [--pid <pid>] --device <file> [--once]');
    return opts;
}

function log(message) {
    process.stderr.write(`provision: ${message}\n`);
}

async function control(server, method, route, body) {
    const response = await fetch(`${server}/__control${route}`, {
        method,
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    return response.json();
}

function programRunning(pid) {
    if (!pid) return true;
    try {
        process.kill(pid, 0);
        return true;
    } catch (e) {
        return e.code === 'EPERM';
    }
}

// The shop's device record, made once.
function deviceRecord(file) {
    try {
        return JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
        const now = new Date().toISOString().replace('Z', '');
        const name = process.env.SARVO_SHOP_NAME || 'My Shop';
        const device = {
            _id: crypto.randomBytes(12).toString('hex'),
            uuid: crypto.randomUUID(),
            company: { name },
            shopName: name,
            currentSell: '000000000',
            currentBuy: '000000000',
            currentBond: '000000000',
            taxPerc: 15,
            closeEvery: 1,
            lastClosing: now,
            createdAt: now,
            contacts: [],
        };
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, JSON.stringify(device, null, 2) + '\n', { mode: 0o600 });
        return device;
    }
}

function tryRun(program, args) {
    try {
        return execFileSync(program, args, { stdio: ['ignore', 'pipe', 'ignore'], timeout: 20000 });
    } catch (e) {
        return e.stdout && e.stdout.length > 0 && e.status === 0 ? e.stdout : null;
    }
}

// The recovery codes in QR codes on the screen right now (usually one, or none).
function codesOnScreen() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sarvo-provision-'));
    try {
        const png = path.join(dir, 'screen.png');
        let shot = tryRun('import', ['-silent', '-window', 'root', png]) !== null && fs.existsSync(png) ? png : null;
        if (!shot) {
            const xwd = path.join(dir, 'screen.xwd');
            if (tryRun('xwd', ['-root', '-silent', '-out', xwd]) !== null && fs.existsSync(xwd)) shot = xwd;
        }
        if (!shot) return [];
        const out = tryRun('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', shot]);
        if (!out) return [];
        return out.toString('utf8').split('\n').map((s) => s.trim()).filter((s) => RECOVERY_CODE.test(s));
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
    const opts = parseArgs(process.argv.slice(2));
    const sent = new Set();
    let warned = false;
    while (programRunning(opts.pid)) {
        let waiting = 0;
        try {
            waiting = (await control(opts.server, 'GET', '/sockets?namespace=/recover')).length;
        } catch (e) {
            // The server is not up yet or has gone.
        }
        if (waiting > 0) {
            const codes = codesOnScreen().filter((code) => !sent.has(code));
            if (codes.length === 0 && !warned) {
                log('waiting for the recovery QR code on the screen');
                warned = true;
            }
            for (const code of codes) {
                const device = deviceRecord(opts.device);
                const reply = await control(opts.server, 'POST', '/recover', { code, device });
                if (reply && reply.success) {
                    sent.add(code);
                    log('device record sent under the recovery code on the screen');
                }
            }
            if (opts.once) return sent.size > 0 ? 0 : 1;
        } else if (opts.once) {
            return 1;
        }
        await sleep(POLL_MS);
    }
    return 0;
}

main().then((code) => process.exit(code), (e) => {
    log(e.message);
    process.exit(1);
});
