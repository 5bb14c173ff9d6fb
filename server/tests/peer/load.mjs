// The load run, not a timed test: for each server (a real Nakama and pelagrin-server, one after the other) and each
// number of devices, every device signs in and then uploads partial saves with versions, as the game does, for the
// run's length. Prints the calls per second, the median and 99th percentile answer times and the errors, and checks
// that every acknowledged write is in the final copies. Then a partial save over a copy of 4,500 members, while
// another player reads their account.
//   NAKAMA=… PELAGRIN_SERVER=build/release/bin/pelagrin-server node server/tests/peer/load.mjs
// SERVERS=local|nakama picks one, DEVICES=50,200 the loads, SECONDS=30 the length.
import { Server, deviceId } from "./harness.mjs";

const SERVERS = (process.env.SERVERS ?? (process.env.NAKAMA ? "nakama,local" : "local")).split(",");
const LOADS = (process.env.DEVICES ?? "50,200").split(",").map(Number).filter(Boolean);
const SECONDS = Number(process.env.SECONDS ?? 30);
const LARGE_MEMBERS = 4500;
const progress = { collection: "MainProgress", key: "PlayerProgress" };

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
}

function summary(times) {
  times.sort((a, b) => a - b);
  return `p50 ${percentile(times, 50).toFixed(1)} ms, p99 ${percentile(times, 99).toFixed(1)} ms`;
}

async function timed(times, call) {
  const start = performance.now();
  const result = await call();
  times.push(performance.now() - start);
  return result;
}

/// Devices that sign in and upload until the time is up; every acknowledged write must be found after.
async function run(server, devices) {
  const client = server.client();
  const signIns = [];
  const saves = [];
  const errors = new Map();
  const fail = (error) => {
    const key = String(error?.status ?? error?.message ?? error).slice(0, 80);
    errors.set(key, (errors.get(key) ?? 0) + 1);
  };
  const started = performance.now();
  const end = started + SECONDS * 1000;
  const results = await Promise.all(
    Array.from({ length: devices }, async () => {
      let session;
      while (!session && performance.now() < end) {
        try {
          session = await timed(signIns, () => client.authenticateDevice(deviceId(), true));
        } catch (error) {
          fail(error);
        }
      }
      if (!session) return undefined;
      let version = "*";
      const acknowledged = [];
      for (let i = 0; performance.now() < end; i++) {
        const value = { [`Record${i}`]: { Count: i, Note: "x".repeat(200) }, Coins: i };
        try {
          const ack = await timed(saves, () => client.writeStorageObjects(session, [{ ...progress, value, version }]));
          version = ack.acks[0].version;
          acknowledged.push(i);
        } catch (error) {
          fail(error);
          // The game reads the copy again after a refused write.
          const read = await client.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] }).catch(() => undefined);
          version = read?.objects?.[0]?.version ?? version;
        }
      }
      return { session, version, acknowledged };
    }),
  );
  const seconds = (performance.now() - started) / 1000;

  let lost = 0;
  let checked = 0;
  for (const result of results) {
    if (!result) continue;
    const read = await client.readStorageObjects(result.session, { object_ids: [{ ...progress, user_id: result.session.user_id }] });
    const object = read.objects[0];
    for (const i of result.acknowledged) {
      checked++;
      if (object?.value[`Record${i}`]?.Count !== i) lost++;
    }
    if (result.acknowledged.length && object?.version !== result.version) lost++;
  }
  const calls = signIns.length + saves.length;
  const errorCount = [...errors.values()].reduce((a, b) => a + b, 0);
  console.log(`${server.kind} ${devices} devices, ${seconds.toFixed(1)} s: ${(calls / seconds).toFixed(0)} calls/s; ` +
    `sign-in ${signIns.length} (${summary(signIns)}); partial save ${saves.length} (${summary(saves)}); ` +
    `errors ${errorCount}${errorCount ? ` ${JSON.stringify(Object.fromEntries(errors))}` : ""}; ` +
    `acknowledged writes missing after: ${lost} of ${checked}`);
  return lost === 0;
}

/// A partial save over a large copy, while another player reads their account over and over.
async function large(server) {
  const client = server.client();
  const session = await client.authenticateDevice(deviceId(), true);
  const other = await client.authenticateDevice(deviceId(), true);
  const copy = {};
  for (let i = 0; i < LARGE_MEMBERS; i++) copy[`Member${i}`] = { Count: i, Items: [i] };
  let version = (await client.writeStorageObjects(session, [{ ...progress, value: copy }])).acks[0].version;
  const merges = [];
  const reads = [];
  let saving = true;
  const reader = (async () => {
    while (saving) await timed(reads, () => client.getAccount(other));
  })();
  for (let i = 0; i < 20; i++) {
    const ack = await timed(merges, () => client.writeStorageObjects(session, [{ ...progress, value: { Coins: i, Member7: { Count: -i } }, version }]));
    version = ack.acks[0].version;
  }
  saving = false;
  await reader;
  const stored = (await client.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] })).objects[0].value;
  const whole = Object.keys(stored).length === LARGE_MEMBERS + 1 && stored.Coins === 19 && stored.Member7.Count === -19 && stored.Member4499.Count === 4499;
  console.log(`${server.kind} partial save over ${LARGE_MEMBERS} members: ${summary(merges)}; another player's ` +
    `account read meanwhile: ${summary(reads)}, at most ${reads[reads.length - 1].toFixed(1)} ms; copy whole: ${whole}`);
  return whole;
}

let ok = true;
for (const kind of SERVERS) {
  for (const devices of LOADS) {
    const server = await Server.start({ kind });
    try {
      ok = (await run(server, devices)) && ok;
    } finally {
      await server.stop();
    }
  }
  const server = await Server.start({ kind });
  try {
    ok = (await large(server)) && ok;
  } finally {
    await server.stop();
  }
}
process.exit(ok ? 0 : 1);
