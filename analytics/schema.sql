-- The analytics database of splitrail: one row a report. Games resend a batch whose acknowledgement
-- they did not see, with the same report ids, so the table keeps one row an id: ReplacingMergeTree
-- folds copies when parts merge, and queries read it with FINAL (or group by report_id) to count each
-- report once before that. No partition key: copies fold only inside one partition, and a resend may
-- come months later.
CREATE DATABASE IF NOT EXISTS splitrail;

CREATE TABLE IF NOT EXISTS splitrail.reports (
    -- install id, epoch of the player's queue file and the report's number in it
    report_id String,
    install_id String,
    seq UInt64,
    -- the report's own fields, as the game's local file holds them
    event String,
    levelComplete UInt8,
    score Nullable(Float64),
    level String,
    properties String,
    -- milliseconds since 1970 when the game wrote the report, when known
    client_time Nullable(UInt64)
) ENGINE = ReplacingMergeTree()
ORDER BY report_id;
